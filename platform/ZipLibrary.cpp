#include "platform/ZipLibrary.h"

#include "platform/LibZipLibrary.h"

#include <atomic>

namespace {

ZipLibrary *DefaultLibrary()
{
    static LibZipLibrary library; // stateless, lives for the process
    return &library;
}

std::atomic<ZipLibrary *> &Current()
{
    static std::atomic<ZipLibrary *> current{DefaultLibrary()};
    return current;
}

} // namespace

ZipLibrary *ZipLibrary::Loaded()
{
    return Current().load();
}

ZipLibrary *ZipLibrary::Install(ZipLibrary *library)
{
    return Current().exchange(library);
}
