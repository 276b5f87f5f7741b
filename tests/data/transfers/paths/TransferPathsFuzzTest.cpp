// A short fuzz of the path checks: random names built from the pieces that
// make paths leave their folder (dots, both separators, drive letters, NUL,
// invisible characters, unpaired surrogates, text GBK cannot hold). Whatever
// a check accepts must, as the bytes the file system gets, stay below the
// folder: no "." or ".." component, nothing that decodes to another text.
// Run with the system's file-name encoding and with GBK as the locale codec.

#include "data/transfers/paths/TransferPaths.h"
#include "platform/archives/ArchiveEntryGuard.h"
#include "support/LocaleCodecScope.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <random>

namespace {

QString RandomName(std::mt19937 &random)
{
    static const QStringList pieces = {
        ".", "..", "/", "\\", "a", QString::fromUtf8("场景"), QString::fromUtf8("é"), QString::fromUtf8("€"),
        QString::fromUtf8("한"), "C:", QString(QChar(0)), QString(QChar(0x200B)), QString(QChar(0x00AD)),
        QString(QChar(0xFEFF)), QString(QChar(0x2060)), QString(QChar(0xFE0F)), QString(QChar(0xD800)),
        QString(QChar(0xDC00)), QString::fromUtf8("\U000E0001"), " ", "%2e",
    };
    std::uniform_int_distribution<int> length(1, 8);
    std::uniform_int_distribution<int> pick(0, pieces.size() - 1);
    QString name;
    for (int i = length(random); i > 0; --i)
        name += pieces.at(pick(random));
    return name;
}

// Whether the bytes the disk gets for `path` name something strictly below
// `folder` ("/f/") without stepping up or aside.
bool BytesStayBelow(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (QFile::decodeName(bytes) != path || !bytes.startsWith("/f/") || bytes.contains('\0'))
        return false;
    const QList<QByteArray> parts = bytes.mid(3).split('/');
    for (const QByteArray &part : parts) {
        if (part.isEmpty() || part == "." || part == "..")
            return false;
    }
    return true;
}

void FuzzOnce(unsigned seed)
{
    std::mt19937 random(seed);
    int accepted = 0;
    for (int i = 0; i < 20000; ++i) {
        const QString name = RandomName(random);
        const QString joined = TransferPaths::JoinInside("/f/", name);
        if (!joined.isEmpty()) {
            ++accepted;
            EXPECT_TRUE(BytesStayBelow(joined)) << name.toStdString();
        }
        const QString entry = ArchiveEntryGuard::NormalisedEntryPath(name);
        if (!entry.isEmpty()) {
            EXPECT_TRUE(BytesStayBelow("/f/" + entry)) << name.toStdString();
        }
        if (TransferPaths::IsInside("/f/", "/f/" + name)) {
            EXPECT_TRUE(BytesStayBelow(QDir::cleanPath("/f/" + name))) << name.toStdString();
        }
    }
    // The harness tries names that pass as well, not only refusals.
    EXPECT_GT(accepted, 100);
}

} // namespace

TEST(TransferPathsFuzz, AcceptedNamesStayBelowTheFolderAsBytes)
{
    FuzzOnce(20240613u);
    LocaleCodecScope gbk("GBK");
    FuzzOnce(20240614u);
}
