// The full reinstall against the stand-in: the installer package is
// downloaded into the updater's own folder, unpacked beside it and its "Setup" started
// with "/VERYSILENT"; success only when that installer was there and started.

#include "updater/SN_Install.h"
#include "app/AppPaths.h"
#include "updater/windows/Down_loading_show.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SelfSignedCertificate.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"
#include "tests/updater/UpdaterFixture.h"
#include "tests/updater/UpdaterTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

using namespace updatertest;

namespace {

// What one run left behind, copied out by Run() so that it can be checked after the phase object
// is gone.
struct InstallOutcome
{
    bool success = false;
    // What start() returned: true when the phase had already finished inside the call.
    bool atOnce = false;
    int overs = 0;
    QList<QPair<QString, QStringList>> starts;
    QByteArray output;
};

class SN_InstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UsePictures();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(server.isRunning());
    }

    // Serves the zip and sets the url and md5 that the next Run() uses. The MD5 is upper-case hex,
    // and the case matters: the same digest in lower case is refused as wrong.
    void Publish(const std::string &zip)
    {
        // The assertion leaves this helper alone; the calling test carries on with the old url and
        // md5.
        ASSERT_FALSE(zip.empty());
        sim::putStaticFile(server.sim(), kPath, zip);
        url = QString::fromStdString(server.origin() + kPath);
        md5 = QString::fromStdString(sim::md5HexUpper(zip));
    }

    InstallOutcome Run(bool automatic, bool startable = true)
    {
        InstallOutcome out;
        SN_Install phase(automatic);
        // Records the start instead of running the installer. The returned flag plays whether the
        // system could start it.
        phase.SetStarter([&out, startable](const QString &program, const QStringList &arguments) {
            out.starts << qMakePair(program, arguments);
            return startable;
        });
        QObject::connect(&phase, &SN_Updata::signal_updata_over, &phase, [&out] { ++out.overs; });
        {
            StdoutCapture capture;
            out.atOnce = phase.start(url, md5);
            // The progress window belongs to the mode with a window; the automatic mode must not
            // create one.
            EXPECT_EQ(phase.Window() != nullptr, !automatic);
            // When start() returned true the work is over and there is nothing to wait for;
            // otherwise the download needs the event loop that WaitUntil() keeps running.
            if (!out.atOnce) {
                EXPECT_TRUE(WaitUntil([&out] { return out.overs > 0; }));
            }
            // Handles events still queued after the first signal, so that a second signal among
            // them would be counted and break the checks for exactly one.
            QCoreApplication::processEvents();
            out.output = capture.Text();
        }
        out.success = phase.IsSuccess();
        return out;
    }

    // The folders that packages were unpacked into; the tests count them to see what a run left.
    QStringList UnpackFolders() const { return QDir(UpdatePackageDir()).entryList({"*_zip"}, QDir::Dirs); }

    const std::string kPath = "/static/client/update/VOQVR_setup.zip";
    TempHome home;
    SimServer server;
    QString url;
    QString md5;
};

TEST_F(SN_InstallTest, AGoodPackageStartsItsInstallerSilentlyAndKeepsItsFolder)
{
    Publish(sim::installerPackage("1.1.7.7").content);
    // The package is published once for both modes and its file is not removed between them, so
    // the second run finds it already downloaded.
    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic" : "with window");
        const InstallOutcome out = Run(automatic);
        EXPECT_TRUE(out.success);
        EXPECT_EQ(out.overs, 1);
        const QStringList folders = UnpackFolders();
        ASSERT_FALSE(folders.isEmpty());
        const QString setup = UpdatePackageDir() + folders.last() + "/Setup";
        ASSERT_EQ(out.starts.size(), 1);
        EXPECT_EQ(out.starts[0].first, setup);
        EXPECT_EQ(out.starts[0].second, QStringList{"/VERYSILENT"});
        // The unpacked file must have its execute permission, or it could not be started for real.
        EXPECT_TRUE(QFileInfo(setup).isExecutable());
        EXPECT_TRUE(QFileInfo::exists(UpdatePackageDir() + "VOQVR_setup.zip"));
        // Nothing of it in the home folder itself.
        EXPECT_TRUE(QDir(home.path()).entryList({"*_zip", "VOQVR_setup*"}, QDir::AllEntries).isEmpty());
        EXPECT_TRUE(out.output.contains(Gbk("下载结束\n")));
        // Removes this run's folder so that the next round finds its own one; the downloaded
        // package beside it stays.
        QDir(UpdatePackageDir() + folders.last()).removeRecursively();
    }
    // Already downloaded and right: the installer starts inside start().
    const InstallOutcome again = Run(true);
    EXPECT_TRUE(again.atOnce);
    EXPECT_TRUE(again.success);
    // One request serves the three runs, the later two using the file already in the folder.
    EXPECT_EQ(server->hits(kPath), 1);
}

TEST_F(SN_InstallTest, OnlyAnInstallerThatIsThereAndStartsIsASuccess)
{
    const struct
    {
        const char *label;
        std::string zip;
        bool startable;
        bool success;
        // How often the starter is called. It is 1 only where "Setup" is a regular file; there the
        // start itself fails and the run still counts as failed.
        int starts;
        bool folderKept;
    } cases[] = {
        {"no Setup in the package", sim::makeZip({{"readme.txt", "no installer"}}), true, false, 0, true},
        {"Setup is a folder", sim::makeZip({{"Setup/", ""}, {"Setup/x", "x"}}), true, false, 0, true},
        {"Setup is a link", sim::makeZip({{"real_setup", "#!/bin/sh\n", 0755}, {"Setup", "real_setup", 0777, true}}),
         true, false, 0, true},
        {"Setup cannot be started", sim::installerPackage("1.1.7.7").content, false, false, 1, true},
        {"the package is no zip", "not a zip archive at all", true, false, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        for (const QString &f : UnpackFolders())
            QDir(UpdatePackageDir() + f).removeRecursively();
        // Takes away the previous row's package, which has the same name, so that this row
        // downloads its own.
        QFile::remove(UpdatePackageDir() + "VOQVR_setup.zip");
        Publish(c.zip);
        const InstallOutcome out = Run(true, c.startable);
        EXPECT_EQ(out.success, c.success);
        // The end is signalled once for a failure as well, so a caller waiting for it does not
        // hang.
        EXPECT_EQ(out.overs, 1);
        EXPECT_EQ(out.starts.size(), c.starts);
        // A package that unpacks keeps its folder even without a usable installer; one that is no
        // zip leaves none.
        EXPECT_EQ(UnpackFolders().size(), c.folderKept ? 1 : 0);
    }
}

TEST_F(SN_InstallTest, FailedDownloadsSayWhy)
{
    Publish(sim::installerPackage("1.1.7.7").content);
    // The rows hold copies of url and md5, so the loop may overwrite the members without changing
    // later rows.
    const struct
    {
        const char *label;
        QString url;
        QString md5;
        const char *text;
    } cases[] = {
        {"404 (code 2)", QString::fromStdString(server.origin() + "/static/client/update/none.zip"), md5,
         "下载异常（未知）"},
        {"wrong MD5 (code 3)", url, md5.toLower(), "下载的文件MD5值不对的"},
        {"TLS errors (code 4)", "", md5, "下载中断"},
    };
    SelfSignedCertificate certificate;
    ASSERT_TRUE(certificate.isValid());
    // The TLS address exists only from here on, after the table is built, so the TLS row has no
    // address of its own and gets it in the loop.
    ASSERT_TRUE(server->startTls(certificate.certPath().toStdString(), certificate.keyPath().toStdString()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A good file left in the folder would be accepted without a download, and no failure
        // would show.
        QFile::remove(UpdatePackageDir() + "VOQVR_setup.zip");
        url = c.url.isEmpty() ? QString::fromStdString(server->tlsOrigin() + kPath) : c.url;
        md5 = c.md5;
        const InstallOutcome out = Run(true);
        EXPECT_FALSE(out.success);
        EXPECT_EQ(out.overs, 1);
        EXPECT_TRUE(out.starts.isEmpty());
        // The reason must come directly after the line for the end of the download, both as GBK
        // bytes.
        EXPECT_TRUE(out.output.contains(Gbk("下载结束\n") + Gbk(c.text) + "\n")) << out.output.constData();
        EXPECT_TRUE(UnpackFolders().isEmpty());
    }
}

TEST_F(SN_InstallTest, TheProgressWindowShowsThePercentage)
{
    SN_Install phase(false);
    // Wanted here for the MD5 alone; the address passed to start() below is another one.
    Publish(sim::installerPackage("1.1.7.7").content);
    phase.SetStarter([](const QString &, const QStringList &) { return true; });
    StdoutCapture capture;
    phase.start(QString::fromStdString(server.origin() + "/static/stall/1000/10/VOQVR_setup.zip"), md5);
    ASSERT_NE(phase.Window(), nullptr);
    EXPECT_EQ(phase.Window()->PercentLabel()->text(),
              "<font color='#ffffff' style=' font-weight:600; font-size:12px; '>0%</font>");
    // Called directly, so the test needs no real download progress: 370 * 100 / 1000 = 37.
    phase.slot_updateDataReadProgress(370, 1000);
    EXPECT_EQ(phase.Window()->PercentLabel()->text(),
              "<font color='#ffffff' style=' font-weight:600; font-size:12px; '>37%</font>");
    // Pairs that say nothing leave it alone.
    phase.slot_updateDataReadProgress(5, 0);
    phase.slot_updateDataReadProgress(-1, 10);
    EXPECT_TRUE(phase.Window()->PercentLabel()->text().contains(">37%<"));
    // Deleting the window must also clear the pointer that Window() returns.
    phase.DeleteWindow();
    EXPECT_EQ(phase.Window(), nullptr);
}

} // namespace
