#include "formats/OleThumbnail.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>
#include <mutex>

#if __has_include(<gsf/gsf.h>)
#define VOQ_HAVE_GSF 1
#include <gsf/gsf-blob.h>
#include <gsf/gsf-clip-data.h>
#include <gsf/gsf-doc-meta-data.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-meta-names.h>
#include <gsf/gsf-msole-utils.h>
#include <gsf/gsf-utils.h>
#endif

namespace {

// Layout of the thumbnail's data bytes (after the clipboard format value).
constexpr quint64 kWidthOffset = 6;
constexpr quint64 kHeightOffset = 8;
constexpr quint64 kPixelOffset = 99;

void ReportError(const char *text, unsigned code)
{
    std::printf("Error:  %s (hr=%08x)\n", text, code);
}

quint16 ReadLe16(const unsigned char *data)
{
    return static_cast<quint16>(data[0] | (data[1] << 8));
}

// Turns the data bytes into the picture; false when the declared width and
// height do not fit the bytes that are there.
bool DecodeThumbnail(const unsigned char *data, quint64 size, QImage &picture)
{
    if (size < kHeightOffset + 2) {
        ReportError("Thumbnail data too short", 0);
        return false;
    }
    const quint64 width = ReadLe16(data + kWidthOffset);
    const quint64 height = ReadLe16(data + kHeightOffset);
    const quint64 stride = (width * 3 + 3) / 4 * 4;
    if (width == 0 || height == 0 || size < kPixelOffset || (size - kPixelOffset) / stride < height) {
        ReportError("Thumbnail size does not fit its data", 0);
        return false;
    }

    QImage rows(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB888);
    if (rows.isNull())
        return false;
    for (quint64 y = 0; y < height; ++y) {
        const unsigned char *source = data + kPixelOffset + y * stride;
        uchar *target = rows.scanLine(static_cast<int>(y));
        for (quint64 x = 0; x < width; ++x) {
            target[x * 3] = source[x * 3 + 2]; // stored blue, green, red
            target[x * 3 + 1] = source[x * 3 + 1];
            target[x * 3 + 2] = source[x * 3];
        }
    }
    picture = rows.mirrored(true, true); // turned by 180 degrees
    return true;
}

} // namespace

#ifdef VOQ_HAVE_GSF

bool OleThumbnail::Read(const wchar_t *path, QImage &picture)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });

    if (!path)
        return false;
    const QByteArray localPath = QFile::encodeName(QString::fromWCharArray(path));

    GError *error = nullptr;
    GsfInput *input = gsf_input_stdio_new(localPath.constData(), &error);
    GsfInfile *storage = input ? gsf_infile_msole_new(input, &error) : nullptr;
    GsfInput *stream = nullptr;
    GsfDocMetaData *metaData = nullptr;
    bool ok = false;

    if (!storage) {
        ReportError("Failed StgOpenStorageEx", error ? static_cast<unsigned>(error->code) : 0);
    } else if (!(stream = gsf_infile_child_by_name(storage, "\005SummaryInformation"))) {
        ReportError("Failed IPropertySetStorage::Open", 0);
    } else {
        metaData = gsf_doc_meta_data_new();
        GError *readError = gsf_doc_meta_data_read_from_msole(metaData, stream);
        GsfDocProp *property = readError ? nullptr : gsf_doc_meta_data_lookup(metaData, GSF_META_NAME_THUMBNAIL);
        const GValue *value = property ? gsf_doc_prop_get_val(property) : nullptr;
        if (readError) {
            ReportError("Failed IPropertyStorage::ReadMultiple", static_cast<unsigned>(readError->code));
            g_error_free(readError);
        } else if (!property) {
            ReportError("Property didn't exist after reopening the property set", 0);
        } else if (!value || !G_VALUE_HOLDS(value, GSF_TYPE_CLIP_DATA) || !g_value_get_object(value)) {
            ReportError("Thumbnail property is not clipboard data", 0);
        } else {
            GsfClipData *clip = GSF_CLIP_DATA(g_value_get_object(value));
            GsfBlob *blob = gsf_clip_data_get_data_blob(clip);
            const auto *bytes = blob ? static_cast<const unsigned char *>(gsf_blob_peek_data(blob)) : nullptr;
            const quint64 size = blob ? gsf_blob_get_size(blob) : 0;
            if (bytes && DecodeThumbnail(bytes, size, picture)) {
                std::printf("Success\n");
                ok = true;
            }
            if (blob)
                g_object_unref(blob);
        }
    }

    if (error)
        g_error_free(error);
    if (metaData)
        g_object_unref(metaData);
    if (stream)
        g_object_unref(stream);
    if (storage)
        g_object_unref(storage);
    if (input)
        g_object_unref(input);
    return ok;
}

#else

bool OleThumbnail::Read(const wchar_t *, QImage &)
{
    ReportError("Failed StgOpenStorageEx: built without a compound-file reader", 0);
    return false;
}

#endif

#undef VOQ_HAVE_GSF
