// The stand-in sibling tool's set-up records its folder in the registry's
// file and says whether it did: its status is 0 only once the path is in the
// file, whoever else writes the file meanwhile and however slow its disk is
// (bench/support/SlowDisk.c), and non-zero when the file cannot be written.
// Another writer of the file (the program, here a copy of this test program
// writing a key of its own through the registry) keeps its value too.

#include "platform/Registry.h"
#include "support/QStringPrinter.h"
#include "support/SlowDiskPreload.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

const char kWriterChild[] = "VOQ_REGISTRY_WRITER_CHILD";
const char kInstallPathIni[] = "HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VRFrandle/InstallPath";
const char kProgramPathIni[] = "HKEY_LOCAL_MACHINE/SOFTWARE/Wow6432Node/VOQVR/install_path";
// Each call on the slow disk: a write of the registry's file takes a dozen
// of them, several seconds, more than a set-up that did not wait would give it.
const int kSlowCallMs = 300;

// ----- the writer copy's side -----

// The program's write of its own key, as a running program makes it: set,
// then waited for until it is in the file.
TEST(RegistryWriterChild, Runs)
{
    if (qEnvironmentVariableIsEmpty(kWriterChild))
        GTEST_SKIP() << "run by SetupRegistry, in a copy with the slow disk";
    IniRegistry registry(qEnvironmentVariable("VOQVR_REGISTRY_INI"));
    const bool set = registry.SetValue(RegistryKeys::kVoqvrKey, RegistryKeys::kInstallPathValue, "/opt/voq/VOQVR");
    const bool committed = set && registry.Commit(IniRegistry::kCommitBoundMs);
    std::printf("result committed=%s\n", committed ? "yes" : "no");
    std::fflush(stdout);
}

// ----- the test's side -----

struct Ended
{
    bool ended = false;
    int exitCode = -1;
    QString output;
};

class SetupRegistry : public ::testing::Test
{
protected:
    QString RegistryFile() const { return dir.path() + "/config/VOQVR/registry.ini"; }
    QString ToolFolder() const { return dir.path() + "/VRFrandle"; }

    // The environment of a child writing registryFile, on the slow disk
    // (every call below the registry's folder) when slow.
    QProcessEnvironment Environment(const QString &registryFile, bool slow) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VOQVR_REGISTRY_INI", registryFile);
        env.remove("VOQ_PLAYER_SIM_SWITCHES");
        if (slow) {
#ifdef VOQ_SLOW_DISK_LIBRARY
            env.insert("LD_PRELOAD", SlowDiskPreload(QStringLiteral(VOQ_SLOW_DISK_LIBRARY)));
#endif
            env.insert("VOQ_SLOW_DISK_MS", QString::number(kSlowCallMs));
            env.insert("VOQ_SLOW_DISK_UNDER", QFileInfo(registryFile).path());
        }
        return env;
    }

    void StartSetup(QProcess &setup, const QString &registryFile, bool slow) const
    {
        setup.setProcessEnvironment(Environment(registryFile, slow));
        setup.start(VOQ_PLAYER_SIM_PROGRAM, {"--frandle-setup", "/VERYSILENT", "/DIR=" + ToolFolder()});
    }

    void StartWriter(QProcess &writer) const
    {
        QProcessEnvironment env = Environment(RegistryFile(), true);
        env.insert(kWriterChild, "1");
        writer.setProcessEnvironment(env);
        writer.setProcessChannelMode(QProcess::MergedChannels);
        writer.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=RegistryWriterChild.Runs"});
    }

    static Ended Wait(QProcess &child)
    {
        Ended run;
        run.ended = child.waitForFinished(3 * IniRegistry::kCommitBoundMs);
        if (!run.ended) {
            child.kill();
            child.waitForFinished();
        }
        run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        run.output = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
        return run;
    }

    QString Stored(const char *key) const { return QSettings(RegistryFile(), QSettings::IniFormat).value(key).toString(); }

    // What a writer leaves beside the file when it ends in the middle of a
    // write: its lock, its temporaries, a lock moved aside.
    QStringList Leftovers() const
    {
        QStringList left;
        const QRegularExpression temporary("^registry\\.ini\\.[A-Za-z0-9]{6}$");
        for (const QString &name : QDir(QFileInfo(RegistryFile()).path()).entryList(QDir::Files | QDir::Hidden)) {
            if (name.contains(".lock") || temporary.match(name).hasMatch())
                left << name;
        }
        return left;
    }

    QTemporaryDir dir;
};

// Alone on a slow disk, the set-up ends once its folder is in the file.
TEST_F(SetupRegistry, OnASlowDiskTheSetupEndsOnceItsPathIsInTheFile)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#endif
    QProcess setup;
    StartSetup(setup, RegistryFile(), true);
    ASSERT_TRUE(setup.waitForStarted(kOtherProcessBoundMs));
    const Ended run = Wait(setup);
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_EQ(Stored(kInstallPathIni), ToolFolder());
    EXPECT_EQ(Leftovers(), QStringList());
}

// The program writes its own key of the file on the slow disk (its lock
// taken first) while the set-up records its folder, the set-up on an
// ordinary disk or on the slow one too: each waits for the other's lock and
// reads the file again under it, so both values are there.
TEST_F(SetupRegistry, TwoWritersOfTheFileAtOnceBothKeepTheirValues)
{
#ifndef VOQ_SLOW_DISK_LIBRARY
    GTEST_SKIP() << "the slow disk is not built";
#endif
    const struct
    {
        const char *label;
        bool setupSlow;
    } cases[] = {{"the set-up on an ordinary disk", false}, {"both on the slow disk", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(dir.path() + "/config").removeRecursively();
        QProcess writer;
        StartWriter(writer);
        ASSERT_TRUE(writer.waitForStarted(kOtherProcessBoundMs));
        // The set-up starts while the program's write holds the file's lock.
        const QString lock = RegistryFile() + ".lock";
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(lock) || writer.state() == QProcess::NotRunning; },
                              kOtherProcessBoundMs));
        QProcess setup;
        StartSetup(setup, RegistryFile(), c.setupSlow);
        ASSERT_TRUE(setup.waitForStarted(kOtherProcessBoundMs));
        const Ended setupRun = Wait(setup);
        const Ended writerRun = Wait(writer);
        ASSERT_TRUE(setupRun.ended) << setupRun.output.toStdString();
        ASSERT_TRUE(writerRun.ended) << writerRun.output.toStdString();
        EXPECT_EQ(setupRun.exitCode, 0) << setupRun.output.toStdString();
        EXPECT_TRUE(writerRun.output.contains("result committed=yes")) << writerRun.output.toStdString();
        EXPECT_EQ(Stored(kInstallPathIni), ToolFolder());
        EXPECT_EQ(Stored(kProgramPathIni), "/opt/voq/VOQVR");
        EXPECT_EQ(Leftovers(), QStringList());
    }
}

// Where the file cannot be written the set-up says so and ends with a
// status that is not 0.
TEST_F(SetupRegistry, ASetupThatCannotRecordItsPathSaysSoAndFails)
{
    const struct
    {
        const char *label;
        QString registryFile;
        QString inTheWay;  // a file, or a folder when it ends with "/"
    } cases[] = {
        {"its folder is a file", dir.path() + "/plain/VOQVR/registry.ini", dir.path() + "/plain/VOQVR"},
        {"the file is a folder", dir.path() + "/folder/registry.ini", dir.path() + "/folder/registry.ini/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.inTheWay.endsWith('/')) {
            ASSERT_TRUE(QDir().mkpath(c.inTheWay));
        } else {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(c.inTheWay).path()));
            QFile plain(c.inTheWay);
            ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        }
        QProcess setup;
        StartSetup(setup, c.registryFile, false);
        ASSERT_TRUE(setup.waitForStarted(kOtherProcessBoundMs));
        const Ended run = Wait(setup);
        ASSERT_TRUE(run.ended) << run.output.toStdString();
        EXPECT_NE(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("cannot record the install path")) << run.output.toStdString();
    }
}

} // namespace
