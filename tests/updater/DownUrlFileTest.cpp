// The package download against the stand-in platform over real HTTP and TLS:
// the result code of every way a download ends, what is left at the target in
// the updater's own folder (and that nothing of the home folder beside it is
// touched), and how many requests reached the server.

#include "updater/DownUrlFile.h"
#include "app/AppPaths.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SelfSignedCertificate.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "tests/updater/UpdaterTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace updatertest;

namespace {

const std::string kPackagePath = "/static/client/update/pkg.zip";

struct DownloadOutcome
{
    QList<int> codes;
    bool atOnce = false;
    QList<QPair<qint64, qint64>> progress;
    QString localPath;
    QByteArray output;
};

class DownUrlFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(server.isRunning());
        // Bytes of every value, so a transfer that changes any of them shows.
        for (int i = 0; i < 300000; ++i)
            package.append(char((i * 7 + i / 251) & 0xFF));
        sim::putStaticFile(server.sim(), kPackagePath, package.toStdString());
        md5 = QString::fromStdString(sim::md5HexUpper(package.toStdString()));
    }

    QString Url(const std::string &path) const { return QString::fromStdString(server.origin() + path); }
    QString Target() const { return UpdatePackageDir() + "pkg.zip"; }

    DownloadOutcome Download(const QString &url, const QString &expected, int inactivityMs = 0)
    {
        DownloadOutcome out;
        DownUrlFile downloader;
        if (inactivityMs > 0)
            downloader.SetInactivityLimitMs(inactivityMs);
        QObject::connect(&downloader, &DownUrlFile::send_message, &downloader,
                         [&out](int code) { out.codes << code; });
        QObject::connect(&downloader, &DownUrlFile::send_updateDataReadProgress, &downloader,
                         [&out](qint64 received, qint64 total) { out.progress << qMakePair(received, total); });
        downloader.SetExpectedMd5(expected);
        {
            StdoutCapture capture;
            downloader.start(url);
            out.atOnce = downloader.IsFinishedAtOnce();
            if (!out.atOnce) {
                EXPECT_TRUE(WaitUntil([&out] { return !out.codes.isEmpty(); }));
            }
            // Whatever the reply still has to say must not bring a second result.
            QCoreApplication::processEvents();
            out.output = capture.Text();
        }
        out.localPath = downloader.GetLocalPath();
        return out;
    }

    TempHome home;
    SimServer server;
    QByteArray package;
    QString md5;
};

TEST_F(DownUrlFileTest, GoodPackageThenTheSameAgainThenAnotherDigest)
{
    DownloadOutcome first = Download(Url(kPackagePath), md5);
    EXPECT_EQ(first.codes, QList<int>{1});
    EXPECT_FALSE(first.atOnce);
    EXPECT_EQ(first.localPath, Target());
    EXPECT_EQ(ReadBytes(Target()), package);
    EXPECT_EQ(server->hits(kPackagePath), 1);
    EXPECT_EQ(first.output, Gbk("下载目录" + Target()) + "\n");
    // Progress passed on as the reply reports it, ending at the whole size.
    ASSERT_FALSE(first.progress.isEmpty());
    EXPECT_EQ(first.progress.last(), qMakePair(qint64(package.size()), qint64(package.size())));

    // Already there and right: 1 inside start, no request.
    DownloadOutcome again = Download(Url(kPackagePath), md5);
    EXPECT_EQ(again.codes, QList<int>{1});
    EXPECT_TRUE(again.atOnce);
    EXPECT_EQ(ReadBytes(Target()), package);
    EXPECT_EQ(server->hits(kPackagePath), 1);

    // Present with another digest: replaced by a new download.
    WriteBytes(Target(), "an older package");
    DownloadOutcome replaced = Download(Url(kPackagePath), md5);
    EXPECT_EQ(replaced.codes, QList<int>{1});
    EXPECT_FALSE(replaced.atOnce);
    EXPECT_EQ(ReadBytes(Target()), package);
    EXPECT_EQ(server->hits(kPackagePath), 2);
}

TEST_F(DownUrlFileTest, ResultOfEveryEnding)
{
    const struct
    {
        const char *label;
        std::string path;
        bool lowerCaseMd5;
        int code;
        bool packageLeft;     // the whole package at the target
        bool otherFileLeft;   // a file that is not the package
        std::vector<std::pair<std::string, int>> hits;
    } cases[] = {
        {"expected MD5 in lower case", kPackagePath, true, 3, true, false, {{kPackagePath, 1}}},
        {"404", "/static/client/update/missing/pkg.zip", false, 2, false, false,
         {{"/static/client/update/missing/pkg.zip", 1}}},
        {"one redirect without a body", "/static/redirect-bare/1/client/update/pkg.zip", false, 1, true, false,
         {{"/static/redirect-bare/1/client/update/pkg.zip", 1}, {kPackagePath, 1}}},
        {"one redirect with a body", "/static/redirect/1/client/update/pkg.zip", false, 1, true, false,
         {{"/static/redirect/1/client/update/pkg.zip", 1}, {kPackagePath, 1}}},
        {"two redirects", "/static/redirect/2/client/update/pkg.zip", false, 3, false, true,
         {{"/static/redirect/2/client/update/pkg.zip", 1},
          {"/static/redirect/1/client/update/pkg.zip", 1},
          {kPackagePath, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QFile::remove(Target());
        server->clearRequests();
        const DownloadOutcome out = Download(Url(c.path), c.lowerCaseMd5 ? md5.toLower() : md5);
        EXPECT_EQ(out.codes, QList<int>{c.code});
        EXPECT_EQ(ReadBytes(Target()) == package, c.packageLeft);
        EXPECT_EQ(QFileInfo(Target()).isFile(), c.packageLeft || c.otherFileLeft);
        for (const auto &h : c.hits)
            EXPECT_EQ(server->hits(h.first), h.second) << h.first;
    }
}

TEST_F(DownUrlFileTest, ABodyCutShortIsANetworkError)
{
    for (const std::string path : {"/static/short/300000/1000/pkg.zip", "/static/short/300000/299999/pkg.zip"}) {
        SCOPED_TRACE(path);
        server->clearRequests();
        const DownloadOutcome out = Download(Url(path), md5);
        EXPECT_EQ(out.codes, QList<int>{2});
        EXPECT_FALSE(QFileInfo::exists(Target()));
        // Qt sends a GET once more when the close of its connection overtakes
        // the answer it has not begun to read; the result stays one.
        EXPECT_GE(server->hits(path), 1);
        EXPECT_LE(server->hits(path), 2);
    }
}

TEST_F(DownUrlFileTest, AServerThatFallsSilentIsGivenUpAfterTheInactivityLimit)
{
    const std::string path = "/static/stall/300000/1000/pkg.zip";
    const DownloadOutcome out = Download(Url(path), md5, 200);
    EXPECT_EQ(out.codes, QList<int>{2});
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_EQ(server->hits(path), 1);
}

TEST_F(DownUrlFileTest, SelfSignedCertificateStopsTheDownloadBeforeAnyRequest)
{
    ASSERT_TRUE(QSslSocket::supportsSsl());
    SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.isValid());
    ASSERT_TRUE(server->startTls(certificate.certPath().toStdString(), certificate.keyPath().toStdString()));
    const DownloadOutcome out = Download(QString::fromStdString(server->tlsOrigin() + kPackagePath), md5);
    EXPECT_EQ(out.codes, QList<int>{4});
    EXPECT_FALSE(QFileInfo::exists(Target()));
    EXPECT_EQ(server->hits(kPackagePath), 0);
}

TEST_F(DownUrlFileTest, NamesThatAreNoPackageFileAreRefusedBeforeAnythingIsTouched)
{
    const QByteArray profile = "export KEEP=1\n";
    WriteBytes(home.path() + "/.profile", profile);
    const struct
    {
        const char *label;
        QString url;
    } cases[] = {
        {"URL ending in a slash", Url("/static/client/update/")},
        {"a dot-file", Url("/static/client/update/.profile")},
        {"dot-dot", Url("/static/client/update/%2E%2E")},
        {"not a web address", "file://" + home.path() + "/pkg.zip"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        server->clearRequests();
        const DownloadOutcome out = Download(c.url, QString::fromStdString(sim::md5HexUpper(profile.toStdString())));
        EXPECT_EQ(out.codes, QList<int>{2});
        EXPECT_TRUE(out.atOnce);
        EXPECT_TRUE(server->requests().empty());
    }
    EXPECT_EQ(ReadBytes(home.path() + "/.profile"), profile);
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{".profile"});
}

TEST_F(DownUrlFileTest, AFileThatCannotBeReadHasNoDigestAndMatchesNothing)
{
    // A folder in the package's place cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(Target()));
    EXPECT_EQ(DownUrlFile::GetFileMd5(Target()), QString(32, 'A'));
    const DownloadOutcome out = Download(Url(kPackagePath), QString(32, 'A'));
    EXPECT_EQ(out.codes, QList<int>{2});
    EXPECT_TRUE(QFileInfo(Target()).isDir());
    EXPECT_EQ(server->hits(kPackagePath), 0);

    // A FIFO there is never opened (that would block); it is replaced.
    ASSERT_TRUE(QDir().rmdir(Target()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Target()).constData(), 0600), 0);
    const DownloadOutcome fifo = Download(Url(kPackagePath), md5);
    EXPECT_EQ(fifo.codes, QList<int>{1});
    EXPECT_EQ(ReadBytes(Target()), package);

    EXPECT_EQ(DownUrlFile::GetFileMd5(Target()), md5);
}

// The home folder's snapshot without the data folder, where the updater's own folder lies.
QStringList HomeOutsideData(const QString &home)
{
    QStringList lines;
    for (const QString &line : TreeSnapshot(home)) {
        if (!line.startsWith("VOQVR_Data"))
            lines << line;
    }
    return lines;
}

TEST_F(DownUrlFileTest, AUsersFileOfThePackagesNameInTheHomeFolderIsNeverTouched)
{
    const QString mine = home.path() + "/pkg.zip";
    const struct
    {
        const char *label;
        std::function<void()> make;
    } cases[] = {
        {"the package's bytes (right MD5)", [&] { WriteBytes(mine, package); }},
        {"a text of the user's (wrong MD5)", [&] { WriteBytes(mine, "my precious notes"); }},
        {"a folder of that name", [&] { WriteBytes(mine + "/inside.txt", "kept"); }},
    };
    ASSERT_TRUE(MakePrivateDir(DefaultUserDataDir()));  // as the main program leaves it
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(mine).removeRecursively();
        QFile::remove(mine);
        QDir(UpdatePackageDir()).removeRecursively();
        c.make();
        server->clearRequests();
        const QStringList before = HomeOutsideData(home.path());

        const DownloadOutcome out = Download(Url(kPackagePath), md5);
        // Downloaded into the updater's folder; the home folder's file is not
        // taken for the package, nor replaced, nor removed.
        EXPECT_EQ(out.codes, QList<int>{1});
        EXPECT_FALSE(out.atOnce);
        EXPECT_EQ(out.localPath, Target());
        EXPECT_EQ(ReadBytes(Target()), package);
        EXPECT_EQ(server->hits(kPackagePath), 1);
        EXPECT_EQ(HomeOutsideData(home.path()).join('\n').toStdString(), before.join('\n').toStdString());

        // The same with a wrong MD5: result 3, the home folder still as it was.
        QFile::remove(Target());
        const DownloadOutcome wrong = Download(Url(kPackagePath), QString(32, 'B'));
        EXPECT_EQ(wrong.codes, QList<int>{3});
        EXPECT_EQ(HomeOutsideData(home.path()).join('\n').toStdString(), before.join('\n').toStdString());
    }
}

TEST_F(DownUrlFileTest, TheUpdatersFolderIsMadePrivateAndMustBeAFolderOfItsOwn)
{
    // No data folder yet: both are made, for the user alone.
    const DownloadOutcome made = Download(Url(kPackagePath), md5);
    EXPECT_EQ(made.codes, QList<int>{1});
    EXPECT_EQ(int(QFileInfo(DefaultUserDataDir()).permissions() & 0x0077), 0);
    EXPECT_EQ(int(QFileInfo(UpdatePackageDir()).permissions() & 0x0077), 0);

    // A link in its place would lead the package elsewhere; a file is no folder.
    const QString elsewhere = home.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    const struct
    {
        const char *label;
        std::function<bool()> make;
    } cases[] = {
        {"a link to another folder",
         [&] { return QFile::link(elsewhere, UpdatePackageDir().chopped(1)); }},
        {"a file", [&] {
             WriteBytes(UpdatePackageDir().chopped(1), "not a folder");
             return true;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(UpdatePackageDir()).removeRecursively();
        QFile::remove(UpdatePackageDir().chopped(1));
        ASSERT_TRUE(c.make());
        server->clearRequests();
        const DownloadOutcome out = Download(Url(kPackagePath), md5);
        EXPECT_EQ(out.codes, QList<int>{2});
        EXPECT_TRUE(out.atOnce);
        EXPECT_TRUE(server->requests().empty());
        EXPECT_TRUE(QDir(elsewhere).isEmpty());
    }
}

} // namespace
