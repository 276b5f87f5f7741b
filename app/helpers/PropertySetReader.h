#pragma once

class QImage;

// Reads the preview picture a 3ds Max scene keeps inside itself: the file is
// an OLE compound file, and the thumbnail property (17) of its
// SummaryInformation property set holds clipboard data with the width, the
// height and uncompressed 24-bit rows. A reader is made for each thumbnail.
class PropertySetReader
{
public:
    // True when the thumbnail was read and turned into picture. A file
    // without one, a property of another kind, or a picture whose declared
    // size does not fit the data all give false, with a console line.
    bool ReadThumbnail(const wchar_t *path, QImage &picture);
};
