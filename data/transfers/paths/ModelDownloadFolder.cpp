#include "data/transfers/paths/ModelDownloadFolder.h"

#include <atomic>

namespace {

// Set before the program's threads start (see SetSource's callers); constant
// initialised, so a source handed in during static initialisation stays.
std::atomic<ModelDownloadFolder::Source> g_source{nullptr};

} // namespace

void ModelDownloadFolder::SetSource(Source source)
{
    g_source.store(source, std::memory_order_release);
}

QString ModelDownloadFolder::Current()
{
    const Source source = g_source.load(std::memory_order_acquire);
    return source ? source() : QString();
}
