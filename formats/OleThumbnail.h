#pragma once

class QImage;

namespace OleThumbnail {

// The thumbnail in the summary information of the OLE file at path, turned
// into picture; what PropertySetReader::ReadThumbnail promises.
bool Read(const wchar_t *path, QImage &picture);

} // namespace OleThumbnail
