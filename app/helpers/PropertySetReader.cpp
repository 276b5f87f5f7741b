#include "app/helpers/PropertySetReader.h"

#include "platform/Formats.h"
#include "platform/FormatsFace.h"

#include <cstdio>

bool PropertySetReader::ReadThumbnail(const wchar_t *path, QImage &picture)
{
    // The compound-file reader lives in the formats library, loaded on the
    // first file it reads.
    FormatsFace *formats = Formats::Face();
    if (!formats) {
        std::printf("Error:  %s (hr=%08x)\n", "Failed StgOpenStorageEx: the compound-file reader is not loaded", 0u);
        return false;
    }
    return formats->ReadThumbnail(path, picture);
}
