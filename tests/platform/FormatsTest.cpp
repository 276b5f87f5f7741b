// The formats library as the program gets it: loaded from its file, it packs
// and unpacks archives and writes and reads the state file's archive; when the
// file is missing, the loader names it, and the zip helpers and the thumbnail
// reader report failure instead of calling anything. The test program links
// the library and hands it over at start; each test hands it back.
#include "app/helpers/PropertySetReader.h"
#include "formats/FormatsEntry.h"
#include "platform/Formats.h"
#include "platform/FormatsFace.h"
#include "platform/archives/ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <string>

namespace {

// Hands the linked library back whatever the test did.
struct LinkedFormatsBack
{
    ~LinkedFormatsBack() { Formats::Provide(voq_formats_face()); }
};

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Formats, TheLibraryFileGivesTheFormatsItsCallersUse)
{
    LinkedFormatsBack back;
    FormatsFace *loaded = Formats::LoadFrom(QStringLiteral(VOQ_FORMATS_LIBRARY));
    ASSERT_NE(loaded, nullptr) << Formats::Error().toStdString();
    EXPECT_TRUE(Formats::Error().isEmpty());
    // The library's own copy, not the one linked into this test program.
    EXPECT_NE(loaded, voq_formats_face());
    EXPECT_EQ(Formats::Face(), loaded);

    // A folder packed and unpacked through the zip helpers' library.
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    ASSERT_TRUE(QDir().mkpath(work.path() + "/src/sub"));
    ASSERT_TRUE(WriteFile(work.path() + "/src/a.txt", "alpha"));
    ASSERT_TRUE(WriteFile(work.path() + "/src/sub/b.bin", QByteArray("\0\1\2beta", 7)));
    ZipLibrary *zip = ZipLibrary::Loaded();
    ASSERT_EQ(zip, loaded->Zip());
    ASSERT_NE(zip->ZipCompress(work.path() + "/src", work.path() + "/out.zip", false), 0);
    ASSERT_NE(zip->ZipExtract(work.path() + "/out.zip", work.path() + "/back"), 0);
    EXPECT_EQ(ReadFile(work.path() + "/back/a.txt"), QByteArray("alpha"));
    EXPECT_EQ(ReadFile(work.path() + "/back/sub/b.bin"), QByteArray("\0\1\2beta", 7));

    // The state file's archive, written and read back; a file that is not
    // such an archive is refused.
    std::string bytes;
    ASSERT_TRUE(loaded->WriteStateArchive(3, 7, "文本 text", 1, bytes));
    ASSERT_TRUE(WriteFile(work.path() + "/state", QByteArray::fromStdString(bytes)));
    int first = 0, second = 0;
    std::string text;
    ASSERT_TRUE(loaded->ReadStateArchive(QFile::encodeName(work.path() + "/state").constData(), first, second, text));
    EXPECT_EQ(first, 3);
    EXPECT_EQ(second, 7);
    EXPECT_EQ(text, "文本 text");
    ASSERT_TRUE(WriteFile(work.path() + "/junk", "not an archive"));
    EXPECT_FALSE(loaded->ReadStateArchive(QFile::encodeName(work.path() + "/junk").constData(), first, second, text));
}

TEST(Formats, AMissingLibraryIsNamedAndItsFormatsFailWithoutACall)
{
    LinkedFormatsBack back;
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString path = empty.path() + QStringLiteral("/libvoq_formats.so");
    EXPECT_EQ(Formats::LoadFrom(path), nullptr);
    EXPECT_EQ(Formats::Error(), path + QStringLiteral(": no such file"));
    // A file that is not a library is refused with the loader's reason.
    ASSERT_TRUE(WriteFile(path, "not a library"));
    EXPECT_EQ(Formats::LoadFrom(path), nullptr);
    EXPECT_FALSE(Formats::Error().isEmpty());

    // Beside this test program there is no library: the first use fails,
    // and what needs the library reports failure.
    Formats::Provide(nullptr);
    EXPECT_EQ(Formats::Face(), nullptr);
    EXPECT_EQ(Formats::Error(), Formats::LibraryPath() + QStringLiteral(": no such file"));
    EXPECT_EQ(ZipLibrary::Loaded(), nullptr);
    QImage picture;
    EXPECT_FALSE(PropertySetReader().ReadThumbnail(L"/nonexistent.max", picture));
    EXPECT_TRUE(picture.isNull());
}

TEST(Formats, APreloadTriesTheLoadOnAWorkerOnceAndLeavesAHandedOverLibrary)
{
    LinkedFormatsBack back;
    Formats::Provide(voq_formats_face());
    Formats::Preload();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(Formats::Face(), voq_formats_face());
    EXPECT_TRUE(Formats::Error().isEmpty());

    // Nothing handed over: the preload tries the program's folder (none
    // here) on a worker, and the first use finds that try made.
    Formats::Provide(nullptr);
    Formats::Preload();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(Formats::Error(), Formats::LibraryPath() + QStringLiteral(": no such file"));
    EXPECT_EQ(Formats::Face(), nullptr);
}
