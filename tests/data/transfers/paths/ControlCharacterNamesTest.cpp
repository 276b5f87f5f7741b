// A file name from outside with a control character in it (a line break, a
// tab, an escape, DEL, the C1 controls, the line and paragraph separators) is
// refused wherever a name from a server becomes a file: as a plain name, as a
// path joined inside a folder, and as a scene package's name in its address.
// Names without one keep passing.

#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

struct Name
{
    const char *what;
    QString name;
    bool refused;
};

const Name kNames[] = {
    {"a line break", "bad\nname4.voqvr", true},
    {"a carriage return", "bad\rname.voqvr", true},
    {"a tab", "bad\tname.voqvr", true},
    {"an escape", QString("bad") + QChar(0x1B) + "[2Jname.voqvr", true},
    {"a bell at the end", QString("name.voqvr") + QChar(0x07), true},
    {"DEL", QString("bad") + QChar(0x7F) + "name.voqvr", true},
    {"next line (U+0085)", QString("bad") + QChar(0x85) + "name.voqvr", true},
    {"a C1 control (U+009B)", QString("bad") + QChar(0x9B) + "name.voqvr", true},
    {"the line separator", QString("bad") + QChar(0x2028) + "name.voqvr", true},
    {"the paragraph separator", QString("bad") + QChar(0x2029) + "name.voqvr", true},
    {"plain", "room_3.voqvr", false},
    {"a space", "My Scene.voqvr", false},
    {"Chinese", QString::fromUtf8("客厅 场景.voqvr"), false},
    {"Latin letters past ASCII", QString::fromUtf8("café.voqvr"), false},
};

// The name as a server writes it in an address: every byte outside the
// unreserved set percent-encoded ("\n" as "%0A").
QString Encoded(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

} // namespace

TEST(ControlCharacterNames, RefusedAsPlainNamesAndAsPathsInsideAFolder)
{
    for (const Name &n : kNames) {
        SCOPED_TRACE(n.what);
        EXPECT_EQ(TransferPaths::HasControlCharacter(n.name), n.refused);
        EXPECT_EQ(TransferPaths::IsPlainFileName(n.name), !n.refused);
        EXPECT_EQ(TransferPaths::JoinInsideAsText("/f/", n.name).isEmpty(), n.refused);
        EXPECT_EQ(TransferPaths::JoinInside("/f/", "below/" + n.name).isEmpty(), n.refused);
        EXPECT_EQ(TransferPaths::IsInside("/f/", "/f/" + n.name), !n.refused);
    }
}

TEST(ControlCharacterNames, AScenePackageAddressWithOneNamesNoFile)
{
    QTemporaryDir downloads;
    ASSERT_TRUE(downloads.isValid());
    const QString folder = downloads.path() + "/";
    for (const Name &n : kNames) {
        SCOPED_TRACE(n.what);
        const QString url = "http://127.0.0.1:1/static/scenes/" + Encoded(n.name) + "?v=2";
        const QString expected = n.refused ? QString() : n.name;
        EXPECT_EQ(ScenePackagePaths::FileName(url), expected) << url.toStdString();
        // A ranged resume and an address kept without its host say the same.
        EXPECT_EQ(ScenePackagePaths::FileName("100,200" + url), expected);
        EXPECT_EQ(ScenePackagePaths::FileName("/static/scenes/" + Encoded(n.name)), expected);
        EXPECT_EQ(ScenePackagePaths::DownloadedPath(folder, url), n.refused ? QString() : folder + n.name);
        EXPECT_EQ(ScenePackagePaths::PakName(url).isEmpty(), n.refused);
        EXPECT_EQ(ScenePackagePaths::InstalledPath(folder, url).isEmpty(), n.refused);
    }
    // The address from the server as it came.
    EXPECT_EQ(ScenePackagePaths::DownloadedPath(folder, "http://h/s/bad%0Aname4.voqvr"), QString());
}
