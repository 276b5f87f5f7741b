/*
 * Writes small model files into a temporary folder, has a picture taken out of each, and compares
 * the result with what went in. For the compound files the helpers nest: pixel rows become
 * thumbnail data, then a typed property value, then a property set stream, which is written under
 * the summary stream's name. The SketchUp models are plain bytes with a PNG put between other
 * text. Both halves also feed damaged or incomplete input, which must give a failure and leave no
 * PNG beside the model.
 */
#include "app/helpers/PropertySetReader.h"
#include "app/helpers/ThisImageCommon.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <utility>
#include <vector>

namespace {

// ---- compound-file fixtures, built here with libgsf's writer ----

// SummaryInformation: {F29F85E0-4FF9-1068-AB91-08002B27B3D9}, as stored.
const QByteArray kSummaryFmtid = QByteArray::fromHex("E0859FF2F94F6810AB9108002B27B3D9");
// Type tags that open a property value: 30 is a counted byte string, 71 is clipboard data, the
// type a thumbnail has.
const quint32 kVtLpstr = 30;
const quint32 kVtCf = 71;

// Property sets are little-endian whatever machine runs the test, so numbers go through this:
// Le32(71) gives the bytes 47 00 00 00.
QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The two-byte form, for the stream's byte order mark and the thumbnail's width and height.
QByteArray Le16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A typed property value as it sits in a property set.
QByteArray ClipboardValue(const QByteArray &data)
{
    // size (format value included), Windows clipboard format (-1), the data
    return Le32(kVtCf) + Le32(quint32(data.size()) + 4) + Le32(0xFFFFFFFFu) + data;
}

// The count includes the closing zero, and the value is filled up to a multiple of four: "title"
// takes 4 + 4 + 5 + 1 = 14 bytes and is stored as 16.
QByteArray TextValue(const QByteArray &text)
{
    QByteArray value = Le32(kVtLpstr) + Le32(quint32(text.size()) + 1) + text + QByteArray(1, '\0');
    while (value.size() % 4)
        value += '\0';
    return value;
}

// One property set stream with one section holding the given properties.
QByteArray PropertySetStream(const std::vector<std::pair<quint32, QByteArray>> &properties)
{
    QByteArray section;
    QByteArray values;
    // The section opens with its size and the property count (8 bytes), then an id and an offset
    // for each property (8 bytes each). Two properties make 24.
    const quint32 headerSize = 8 + 8 * quint32(properties.size());
    QByteArray index;
    for (const auto &property : properties) {
        // Offsets count from the start of the section. This one must be taken before the value is
        // appended: with a 16-byte title first, the title is at 24 and the next property at 40.
        index += Le32(property.first) + Le32(headerSize + quint32(values.size()));
        values += property.second;
        // Clipboard values come here unpadded. A 3 x 2 thumbnail is 12 + 99 + 24 = 135 bytes and
        // gets one zero, so that the next value would start on a multiple of four.
        while (values.size() % 4)
            values += '\0';
    }
    section = Le32(headerSize + quint32(values.size())) + Le32(quint32(properties.size())) + index + values;

    QByteArray stream;
    stream += Le16(0xFFFE) + Le16(0) + Le32(0x00020A04); // byte order, version, system
    stream += QByteArray(16, '\0');                      // class id
    // 48 is the 28 bytes up to the section count, the count itself (4), the format id (16) and
    // this offset (4).
    stream += Le32(1) + kSummaryFmtid + Le32(48);        // one section at offset 48
    return stream + section;
}

// The data bytes of a thumbnail: format tag, a 16-bit field, width, height,
// more header up to byte 99, then bottom-up rows of blue, green, red.
QByteArray ThumbnailData(quint16 width, quint16 height, const QByteArray &pixels)
{
    QByteArray data = Le32(3) + Le16(8) + Le16(width) + Le16(height) + Le16(0);
    // 12 bytes are written so far, so 87 more reach 99. The filler is not zero, so a reader that
    // starts on the pixels too early shows wrong colours instead of plain black.
    data += QByteArray(87, '\x5A');
    return data + pixels;
}

// Writes each pair as one stream of a compound file. False means the file could not be opened or
// the storage could not be closed.
bool WriteCompoundFile(const QString &path, const std::vector<std::pair<const char *, QByteArray>> &streams)
{
    gsf_init();
    GError *error = nullptr;
    GsfOutput *output = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!output)
        return false;
    GsfOutfile *storage = gsf_outfile_msole_new(output);
    for (const auto &stream : streams) {
        GsfOutput *child = gsf_outfile_new_child(storage, stream.first, FALSE);
        gsf_output_write(child, size_t(stream.second.size()), reinterpret_cast<const guint8 *>(stream.second.constData()));
        // A child stream is closed and released before the next one is started and before the
        // storage itself is closed.
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Closing the storage writes out its directory and tables, so this result decides whether
    // there is a readable file at all.
    const bool ok = gsf_output_close(GSF_OUTPUT(storage));
    g_object_unref(storage);
    g_object_unref(output);
    return ok;
}

// The name really begins with the byte 5. It is written as a three-digit octal escape, which
// cannot swallow the letters after it.
const char kSummaryStream[] = "\005SummaryInformation";

// Each test gets a folder of its own, removed with everything in it when the fixture goes. P turns
// a relative name into a path in that folder.
class ModelThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    QString P(const QString &relative) const { return tmp.path() + "/" + relative; }
    QTemporaryDir tmp;
};

TEST_F(ModelThumbnailTest, MaxThumbnailIsWrittenBesideTheModel)
{
    // 3 x 2 pixels: stride 12 (9 bytes of pixels, 3 of padding).
    const QByteArray rows = QByteArray::fromHex("0000FF" "00FF00" "FF0000" "EEEEEE"   // red, green, blue
                                                "000000" "FFFFFF" "808080" "EEEEEE"); // black, white, grey
    // The title comes first, so the thumbnail is neither the first entry nor at the first offset:
    // it has to be found by its id, 17.
    ASSERT_TRUE(WriteCompoundFile(P("scene.v2.max"),
                                  {{kSummaryStream, PropertySetStream({{2, TextValue("title")},
                                                                       {17, ClipboardValue(ThumbnailData(3, 2, rows))}})}}));

    const QString png = ThisImageCommon::MakeMaxThumb(P("scene.v2.max"));
    ASSERT_EQ(png, P("scene.png")); // named after the part before the first dot
    const QImage picture(png);
    ASSERT_EQ(picture.size(), QSize(3, 2));
    // Turned by 180 degrees: the last stored pixel comes first.
    EXPECT_EQ(picture.pixel(0, 0), qRgb(0x80, 0x80, 0x80));
    // Rows that were merely bottom-up would put black, white, grey on top. Grey, white, black
    // shows that the columns are reversed too, and no padding byte (EE) may turn up.
    EXPECT_EQ(picture.pixel(1, 0), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(picture.pixel(2, 0), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(0, 1), qRgb(0, 0, 0xFF));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0, 0xFF, 0));
    EXPECT_EQ(picture.pixel(2, 1), qRgb(0xFF, 0, 0));
}

TEST_F(ModelThumbnailTest, FilesWithoutAUsableThumbnailGiveAnEmptyResult)
{
    // Two rows of a 2-pixel picture: 6 bytes of pixels and 2 of padding each.
    const QByteArray rows2x2 = QByteArray(16, '\x10');
    struct Case
    {
        const char *what;
        std::vector<std::pair<const char *, QByteArray>> streams;
    };
    // The sizes are chosen against those 16 bytes: 300 x 200 would need 900 * 200 = 180000, and 2
    // x 3 would need 24. In the row with clipboard size 100000 the thumbnail itself is sound, so
    // the size field alone must cause the refusal.
    const std::vector<Case> cases = {
        {"no thumbnail property", {{kSummaryStream, PropertySetStream({{2, TextValue("title only")}})}}},
        {"thumbnail that is text", {{kSummaryStream, PropertySetStream({{17, TextValue("not a picture")}})}}},
        {"size larger than its data",
         {{kSummaryStream, PropertySetStream({{17, ClipboardValue(ThumbnailData(300, 200, rows2x2))}})}}},
        {"height one row too many",
         {{kSummaryStream, PropertySetStream({{17, ClipboardValue(ThumbnailData(2, 3, rows2x2))}})}}},
        {"zero width", {{kSummaryStream, PropertySetStream({{17, ClipboardValue(ThumbnailData(0, 2, rows2x2))}})}}},
        {"data shorter than its header", {{kSummaryStream, PropertySetStream({{17, ClipboardValue(Le32(3) + Le16(8))}})}}},
        {"clipboard size beyond the stream",
         {{kSummaryStream,
           PropertySetStream({{17, Le32(kVtCf) + Le32(100000) + Le32(0xFFFFFFFFu) + ThumbnailData(2, 2, rows2x2)}})}}},
        {"no summary stream", {{"Scene", QByteArray(600, 'x')}}},
        {"damaged property set", {{kSummaryStream, QByteArray("\xFE\xFF garbage")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteCompoundFile(P("model.max"), c.streams));
        EXPECT_TRUE(ThisImageCommon::MakeMaxThumb(P("model.max")).isEmpty());
        // No half-made picture may stay behind. The name is the same for all rows, so one left by
        // a row would fail the later rows as well.
        EXPECT_FALSE(QFile::exists(P("model.png")));
    }

    // Here the storage itself cannot be opened, which must end like a missing property and not in
    // a crash.
    QFile plain(P("plain.max"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("not a compound file");
    plain.close();
    EXPECT_TRUE(ThisImageCommon::MakeMaxThumb(P("plain.max")).isEmpty());
    EXPECT_TRUE(ThisImageCommon::MakeMaxThumb(P("missing.max")).isEmpty());
    EXPECT_FALSE(QFile::exists(P("plain.png")));
}

TEST_F(ModelThumbnailTest, TheSmallestThumbnailFitsExactly)
{
    // 2 x 2: stride 8, exactly 99 + 16 bytes of data, nothing to spare.
    ASSERT_TRUE(WriteCompoundFile(
        P("exact.max"), {{kSummaryStream, PropertySetStream({{17, ClipboardValue(ThumbnailData(2, 2, QByteArray(16, '\x20')))}})}}));
    QImage picture;
    // The reader is asked directly, so the bounds check is tested without the step that writes a
    // PNG.
    PropertySetReader reader;
    const std::wstring path = P("exact.max").toStdWString();
    ASSERT_TRUE(reader.ReadThumbnail(path.c_str(), picture));
    EXPECT_EQ(picture.size(), QSize(2, 2));
    EXPECT_EQ(picture.pixel(1, 1), qRgb(0x20, 0x20, 0x20));
}

// ---- SketchUp: a PNG inside the model file ----

QByteArray SmallPng()
{
    // One flat colour is enough: the tests compare the PNG's bytes and do not look at its pixels.
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(qRgb(20, 172, 213));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST_F(ModelThumbnailTest, SketchUpThumbnailIsCopiedOutByteForByte)
{
    const QByteArray png = SmallPng();
    // The picture is in there twice. Getting exactly one back shows that the copy stops at the
    // first end mark; running on to the last one would take the geometry along.
    const QByteArray model = QByteArray("SketchUp Model header") + png + QByteArray("geometry follows") + png;
    WriteBytes(P("house.skp"), model);
    EXPECT_TRUE(ThisImageCommon::MakeThumbFromFile(P("house.skp")));
    EXPECT_EQ(ReadBytes(P("house.png")), png);
    EXPECT_EQ(ReadBytes(P("house.skp")), model);
}

TEST_F(ModelThumbnailTest, SketchUpTargetReplacesOnlyTheNamesOwnSuffix)
{
    const QByteArray png = SmallPng();
    const QByteArray model = QByteArray("head") + png;
    // Upper case: the model must never become its own target.
    WriteBytes(P("M.SKP"), model);
    EXPECT_TRUE(ThisImageCommon::MakeThumbFromFile(P("M.SKP")));
    EXPECT_EQ(ReadBytes(P("M.SKP")), model);
    EXPECT_EQ(ReadBytes(P("M.png")), png);

    // Folders named like models keep their names.
    WriteBytes(P("a.skp/b.skp/model.skp"), model);
    EXPECT_TRUE(ThisImageCommon::MakeThumbFromFile(P("a.skp/b.skp/model.skp")));
    EXPECT_EQ(ReadBytes(P("a.skp/b.skp/model.png")), png);
    // This is the name that cutting the path at its first ".skp" would lead to.
    EXPECT_FALSE(QFile::exists(P("a.png")));

    // A name without the suffix has no target of its own.
    WriteBytes(P("model.bin"), model);
    // The picture is there and could be copied, but without a suffix to replace the target would
    // be the model itself.
    EXPECT_FALSE(ThisImageCommon::MakeThumbFromFile(P("model.bin")));
    EXPECT_EQ(ReadBytes(P("model.bin")), model);
}

TEST_F(ModelThumbnailTest, SketchUpFilesWithoutAThumbnailOrTargetFail)
{
    const QByteArray png = SmallPng();
    // A PNG starts with an 8-byte signature and ends with a 12-byte IEND chunk: length, type and
    // checksum. The rows below put these marks in the wrong order or leave one out.
    const QByteArray signature = png.left(8);
    const QByteArray trailer = png.right(12);
    const struct
    {
        const char *what;
        QByteArray content;
    } cases[] = {
        {"no picture", QByteArray("just geometry")},
        {"picture at the very start", png + QByteArray("rest")},
        {"end mark before the picture", QByteArray("x") + trailer + QByteArray("y") + signature + QByteArray("z")},
        {"picture without its end", QByteArray("x") + png.left(png.size() - 12)},
        {"empty file", QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(P("m.skp"), c.content);
        EXPECT_FALSE(ThisImageCommon::MakeThumbFromFile(P("m.skp")));
        EXPECT_FALSE(QFile::exists(P("m.png")));
    }
    EXPECT_FALSE(ThisImageCommon::MakeThumbFromFile(P("missing.skp")));

    // A target that cannot be written is a failure.
    WriteBytes(P("w.skp"), QByteArray("x") + png);
    // A folder sits where the picture should go. Unlike a write-protected folder, this stops the
    // write even when the tests run as root.
    ASSERT_TRUE(QDir().mkpath(P("w.png")));
    EXPECT_FALSE(ThisImageCommon::MakeThumbFromFile(P("w.skp")));
}

} // namespace
