#include "platform/archives/ZipLibrary.h"

#include "platform/Formats.h"
#include "platform/FormatsFace.h"

#include <mutex>

namespace {

std::mutex g_zipMutex;
bool g_installed = false;        // a library was installed (else: the formats library's)
ZipLibrary *g_library = nullptr; // the installed one

// The formats library's, loaded at the first archive (null when it cannot be loaded).
ZipLibrary *FromFormats()
{
    FormatsFace *formats = Formats::Face();
    return formats ? formats->Zip() : nullptr;
}

} // namespace

ZipLibrary *ZipLibrary::Loaded()
{
    {
        std::lock_guard<std::mutex> lock(g_zipMutex);
        if (g_installed)
            return g_library;
    }
    return FromFormats();
}

ZipLibrary *ZipLibrary::Install(ZipLibrary *library)
{
    ZipLibrary *previous = nullptr;
    bool previousInstalled = false;
    {
        std::lock_guard<std::mutex> lock(g_zipMutex);
        previous = g_library;
        previousInstalled = g_installed;
        g_library = library;
        g_installed = true;
    }
    return previousInstalled ? previous : FromFormats();
}
