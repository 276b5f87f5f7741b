// Where the remembered login's password is kept: in the desktop's keyring when
// one answers (a session bus and keyring daemon of the test's own, the program
// run as a whole process against them), otherwise in the local store as
// before, which the log says once.

#include "app/MMSCMibSingleton.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/session/RememberedPassword.h"
#include "store/LocalStoreDataDriver.h"
#include "support/DataDirTest.h"
#include "support/PrivateKeyring.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

#include <thread>

namespace {

const char kUnavailable[] = "no keyring is available";

QString StoredPassword()
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    store->WaitForPostedJobs();
    StringMap settings;
    store->LoadUserSettings(settings);
    return settings.value("s_lastpassword");
}

// ----- In this process: no session bus (the tests' isolation names none) -----

class RememberedPasswordWithoutBus : public PrivateDataDirTest
{
};

TEST_F(RememberedPasswordWithoutBus, TheStoreKeepsItAndTheLogSaysSoOnce)
{
    UserConfig config;
    config.Load();
    RememberedPassword kept;
    kept.Start(&config);
    EXPECT_TRUE(kept.IsSettled());
    EXPECT_EQ(kept.place(), RememberedPassword::Place::PrivateStore);

    // The login thread keeps what it signed in with; a later login replaces it.
    std::thread([&kept] { kept.Keep("demo", "first#Pw1"); }).join();
    EXPECT_EQ(StoredPassword(), "first#Pw1");
    std::thread([&kept] { kept.Keep("demo", "second#Pw2"); }).join();
    EXPECT_EQ(StoredPassword(), "second#Pw2");
    EXPECT_FALSE(kept.IsBusy());

    // The next start reads it from the store, and says nothing new.
    UserConfig next;
    next.Load();
    EXPECT_STREQ(next.lastPassword, "second#Pw2");
    kept.Start(&next);
    EXPECT_STREQ(next.lastPassword, "second#Pw2");

    const QString log = LogText();
    EXPECT_EQ(log.count(kUnavailable), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("no session bus")) << log.toStdString();
    EXPECT_FALSE(log.contains("Pw1") || log.contains("Pw2")) << "no password reaches the log";
}

TEST_F(RememberedPasswordWithoutBus, ASaveOfTheRecordLeavesThePasswordRowToTheKeeper)
{
    UserConfig config;
    config.Load();
    RememberedPassword kept;
    kept.Start(&config);
    kept.Keep("demo", "kept#Pw");
    config.SetLastAccount("demo");
    config.SetLastPassword("kept#Pw");
    config.Save();
    EXPECT_EQ(StoredPassword(), "kept#Pw");

    // A record that never had the password saves without touching its row.
    UserConfig other;
    other.Load();
    other.SetLastPassword("");
    other.Save();
    EXPECT_EQ(StoredPassword(), "kept#Pw");
}

// ----- The program as a whole process, with and without a keyring -----

struct StartResult
{
    int exitCode = -1;
    QMap<QString, QString> values;
    QString output;
};

class RememberedPasswordKeyring : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QStringList missing = PrivateKeyring::MissingPrograms();
        if (!missing.isEmpty())
            GTEST_SKIP() << "not installed: " << missing.join(", ").toStdString()
                         << " (tools/setup.sh installs them)";
        const QString failed = keyring.Start();
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    // One start of the program's login side (see RememberedPasswordStart.cpp),
    // with the private bus or with no bus at all.
    StartResult Run(const QStringList &args, bool withBus = true)
    {
        QProcessEnvironment env = keyring.Environment();
        if (!withBus)
            env.remove("DBUS_SESSION_BUS_ADDRESS");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(VOQ_REMEMBERED_PASSWORD_START, args);
        StartResult result;
        if (!child.waitForStarted(30000) || !child.waitForFinished(90000)) {
            child.kill();
            child.waitForFinished(5000);
            result.output = "did not end: " + QString::fromLocal8Bit(child.readAll());
            return result;
        }
        result.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
        result.output = QString::fromLocal8Bit(child.readAll());
        for (const QString &line : result.output.split('\n')) {
            if (line.startsWith("result "))
                result.values.insert(line.mid(7).section('=', 0, 0), line.section('=', 1));
        }
        return result;
    }

    QString DataDir() const { return keyring.home() + "/VOQVR_Data/"; }

    // Every byte of the local store: the database and any journal beside it.
    QByteArray StoreBytes() const
    {
        QByteArray all;
        const QDir dir(DataDir());
        for (const QString &name : dir.entryList({"u", "u-*"}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                all += file.readAll();
        }
        return all;
    }

    QString Log() const
    {
        FlushProgramLog();
        QFile file(DataDir() + "LOG_TEXT/test_log.pk");
        return file.open(QIODevice::ReadOnly) ? GbkToQString(file.readAll().toStdString()) : QString();
    }

    PrivateKeyring keyring;
};

TEST_F(RememberedPasswordKeyring, KeptInTheKeyringAndFilledInAtTheNextStart)
{
    const QString password = QString::fromUtf8("Kr#7431-密码");
    const StartResult signIn = Run({"sign-in", "demo", password});
    ASSERT_EQ(signIn.exitCode, 0) << signIn.output.toStdString();
    EXPECT_EQ(signIn.values.value("place"), "keyring") << signIn.output.toStdString();
    const QByteArray store = StoreBytes();
    ASSERT_FALSE(store.isEmpty());
    EXPECT_FALSE(store.contains(password.toUtf8())) << "the store holds no password";
    EXPECT_FALSE(store.contains(QByteArray::fromStdString(QStringToGbk(password))));
    EXPECT_TRUE(QFile::exists(keyring.home() + "/.local/share/keyrings/login.keyring"));

    // The next start asks the keyring, and fills the login window when it answers.
    const StartResult show = Run({"show"});
    ASSERT_EQ(show.exitCode, 0) << show.output.toStdString();
    EXPECT_EQ(show.values.value("place"), "keyring");
    EXPECT_EQ(show.values.value("filled-at-once"), "no") << "the keyring answers later";
    EXPECT_EQ(show.values.value("account"), "demo");
    EXPECT_EQ(show.values.value("password"), password);

    // What the person typed before the keyring answered stays.
    const StartResult typed = Run({"show", "typed#Pw"});
    ASSERT_EQ(typed.exitCode, 0) << typed.output.toStdString();
    EXPECT_EQ(typed.values.value("filled-at-once"), "no");
    EXPECT_EQ(typed.values.value("password"), "typed#Pw");

    const QString log = Log();
    EXPECT_FALSE(log.contains(kUnavailable)) << log.toStdString();
    EXPECT_FALSE(log.contains("Kr#7431")) << "no password reaches the log";
}

TEST_F(RememberedPasswordKeyring, AnOlderStoresClearPasswordMovesIntoTheKeyring)
{
    // Without a bus the password goes into the store in the clear, as older
    // programs kept it.
    const QString password = "Old#Clear-5520";
    const StartResult older = Run({"sign-in", "demo", password}, false);
    ASSERT_EQ(older.exitCode, 0) << older.output.toStdString();
    EXPECT_EQ(older.values.value("place"), "private-store");
    ASSERT_TRUE(StoreBytes().contains(password.toUtf8()));
    EXPECT_EQ(Log().count(kUnavailable), 1) << Log().toStdString();

    // With a keyring the next start fills it in at once and moves it over.
    const StartResult moved = Run({"show"});
    ASSERT_EQ(moved.exitCode, 0) << moved.output.toStdString();
    EXPECT_EQ(moved.values.value("place"), "keyring");
    EXPECT_EQ(moved.values.value("filled-at-once"), "yes");
    EXPECT_EQ(moved.values.value("password"), password);
    EXPECT_FALSE(StoreBytes().contains(password.toUtf8())) << "the clear copy is gone from the store";
    EXPECT_TRUE(Log().contains("moved from the local store into the keyring")) << Log().toStdString();

    // And the start after that reads it from the keyring.
    const StartResult again = Run({"show"});
    ASSERT_EQ(again.exitCode, 0) << again.output.toStdString();
    EXPECT_EQ(again.values.value("filled-at-once"), "no");
    EXPECT_EQ(again.values.value("password"), password);
}

TEST_F(RememberedPasswordKeyring, AKeyringThatDoesNotAnswerCountsAsNone)
{
    keyring.Pause();
    const QString password = "Slow#Pw-8812";
    const StartResult signIn = Run({"sign-in", "demo", password, "--answer-timeout-ms=300"});
    keyring.Resume();
    ASSERT_EQ(signIn.exitCode, 0) << signIn.output.toStdString();
    EXPECT_EQ(signIn.values.value("place"), "private-store");
    EXPECT_TRUE(StoreBytes().contains(password.toUtf8()));
    const QString log = Log();
    EXPECT_EQ(log.count(kUnavailable), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("no answer within 300 ms")) << log.toStdString();
}

} // namespace
