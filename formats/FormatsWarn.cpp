#include "formats/FormatsWarn.h"

#include <atomic>

namespace {

std::atomic<FormatsFace::Warn> g_warn{nullptr};

} // namespace

void FormatsWarn::Set(FormatsFace::Warn warn)
{
    g_warn.store(warn);
}

void FormatsWarn::Line(const QString &text)
{
    if (FormatsFace::Warn warn = g_warn.load())
        warn(text);
}
