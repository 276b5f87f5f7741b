// The store at the program's end and on a slow disk, seen from outside: a copy
// of this test program (started with VOQ_STORE_CHILD naming its part) writes
// to a store in a data folder the test hands it, while its end comes, while
// the benchmarks' slow disk (bench/support/SlowDisk.c, preloaded) holds a
// checkpoint's sync, or until it is killed; the test then opens the store again
// and reads what the copy printed and logged.
#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/records/TransferDataModel.h"
#include "store/LocalStore.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreCheckpointer.h"
#include "support/SlowDiskPreload.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <future>

namespace {

// Set in the environment of the copy: what it does, and its data folder.
const char kChildPart[] = "VOQ_STORE_CHILD";
const char kChildData[] = "VOQ_STORE_CHILD_DATA";

// The slow disk's kinds of call (SlowDisk.c).
const int kSyncCalls = 4;

// ----- the copy's side -----

void Print(const char *key, const QString &value)
{
    std::printf("result %s=%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

// Ends the copy here, its log written: the store's threads may be held by
// the disk for good, and nothing may wait for them (the test main's own end
// would).
[[noreturn]] void EndNow()
{
    MMSCMibSingleton<FileLogger>::instance()->Flush(10000);
    std::fflush(nullptr);
    ::_exit(0);
}

using HoldFunction = void (*)(int);
using DelayedFunction = long (*)(int, int);

HoldFunction SlowDiskHold()
{
    return reinterpret_cast<HoldFunction>(dlsym(RTLD_DEFAULT, "voq_slow_disk_hold"));
}

long SlowDiskDelayed(int kinds, int releasing)
{
    auto delayed = reinterpret_cast<DelayedFunction>(dlsym(RTLD_DEFAULT, "voq_slow_disk_delayed"));
    return delayed ? delayed(kinds, releasing) : -1;
}

StringMap Settings(const QString &prefix, int count)
{
    StringMap settings;
    for (int i = 0; i < count; ++i)
        settings.insert(QString("%1%2").arg(prefix).arg(i), QString(60, QLatin1Char('x')));
    return settings;
}

// The program's end (aboutToQuit) while the store's writer is in the middle
// of a long transaction and two more writes wait behind it.
void EndWhileWriting()
{
    LocalStoreDataDriver::SetProgramEndWaitMs(100);
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    ASSERT_TRUE(store->IsStoreOpen());
    ASSERT_TRUE(store->SaveUserSettings({{"before", "1"}}));
    store->PostJob([](LocalStoreDataDriver *s) { s->SaveUserSettings({{"queued", "1"}}); });
    store->WaitForPostedJobs();
    std::atomic<bool> writing{false};
    store->PostJob([&writing](LocalStoreDataDriver *s) {
        writing = true;
        s->SaveUserSettings(Settings("cut", 200000));
    });
    store->PostJob([](LocalStoreDataDriver *s) { s->SaveUserSettings({{"after", "1"}}); });
    store->PostJob([](LocalStoreDataDriver *s) { s->SaveUserSettings({{"after", "2"}}); });
    ASSERT_TRUE(WaitUntil([&writing] { return writing.load(); }));
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    Print("ended", "yes");
    EndNow();
}

// A checkpoint whose sync of the database file the disk holds, until the
// test kills this copy.
void HoldACheckpoint()
{
    LocalStore::SetCheckpointPages(1);
    LocalStore store;
    ASSERT_TRUE(store.IsOpen());
    ASSERT_TRUE(store.IsWriteAheadLogged());
    ASSERT_TRUE(store.ExeSql("create table kept (n integer)"));
    SlowDiskHold()(0);
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(store.ExeSql(QString("insert into kept (n) values (%1)").arg(i)));
    ASSERT_TRUE(WaitUntil([] { return SlowDiskDelayed(kSyncCalls, 0) >= 1; }));
    Print("held", "checkpoint");
    // Killed here.
    for (;;)
        ::pause();
}

// The GUI thread reads the store and waits for a write handed off while a
// checkpoint's sync is held by the disk for good.
void ReadWhileACheckpointIsHeld()
{
    LocalStore::SetCheckpointPages(1);
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    ASSERT_TRUE(store->IsStoreOpen());
    ASSERT_TRUE(store->SaveUserSettings({{"before", "1"}}));
    // No checkpoint of the file's making is under way when the disk turns slow.
    if (StoreCheckpointer *checkpoints = store->Checkpointer()) {
        ASSERT_TRUE(checkpoints->WaitUntilIdle(30000));
    }
    SlowDiskHold()(0);
    store->PostJob([](LocalStoreDataDriver *s) { s->SaveUserSettings({{"handed off", "1"}}); });
    ASSERT_TRUE(WaitUntil([] { return SlowDiskDelayed(kSyncCalls, 0) >= 1; }));
    Print("held", "checkpoint");
    StringMap settings;
    ASSERT_TRUE(store->LoadUserSettings(settings));
    Print("read", settings.value("handed off"));
    TransferDataModel record;
    record.Set_RecordId(1);
    record.Set_Id(31);
    record.Set_TransferType(1);
    store->PostJob([record](LocalStoreDataDriver *s) { s->SaveTransferHistoryData(record, 7); });
    QList<int> ids;
    ASSERT_TRUE(store->GetDownloadingSceneIds(7, ids, true));
    Print("waited", QString::number(ids.value(0)));
    Print("syncs held", QString::number(SlowDiskDelayed(kSyncCalls, 0)));
    EndNow();
}

// Commits of the GUI thread between checkpoints that copy the whole log:
// the log's new start (and its sync) is the checkpoint thread's.
void CommitBetweenCheckpoints()
{
    LocalStore::SetCheckpointPages(1);
    LocalStore store;
    ASSERT_TRUE(store.IsOpen());
    ASSERT_TRUE(store.IsWriteAheadLogged());
    ASSERT_TRUE(store.ExeSql("create table kept (n integer)"));
    // A new file's first writes go unsynced until the event loop turns.
    QCoreApplication::processEvents();
    ASSERT_FALSE(store.IsFreshAndUnsynced());
    ASSERT_TRUE(store.Checkpointer()->WaitUntilIdle(30000));
    SlowDiskHold()(0);  // counts this thread's syncs from now on
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(store.ExeSql(QString("insert into kept (n) values (%1)").arg(i)));
        ASSERT_TRUE(store.Checkpointer()->WaitUntilIdle(30000));
    }
    Print("gui syncs", QString::number(SlowDiskDelayed(kSyncCalls, 1)));
    Print("all syncs", QString::number(SlowDiskDelayed(kSyncCalls, 0)));
    Print("checkpoints", QString::number(store.Checkpointer()->Checkpoints()));
    Print("restarts", QString::number(store.Checkpointer()->LogRestarts()));
    EndNow();
}

TEST(StoreChild, Runs)
{
    const QString part = qEnvironmentVariable(kChildPart);
    if (part.isEmpty())
        GTEST_SKIP() << "the part of a copy of this program that the store's end and slow-disk tests start";
    UserDataDir = qEnvironmentVariable(kChildData);
    if (part == "end while writing")
        EndWhileWriting();
    else if (part == "hold a checkpoint")
        HoldACheckpoint();
    else if (part == "read while a checkpoint is held")
        ReadWhileACheckpointIsHeld();
    else if (part == "commit between checkpoints")
        CommitBetweenCheckpoints();
    ADD_FAILURE() << "unknown part " << part.toStdString();
    EndNow();
}

// ----- the test's side -----

bool SlowDiskBuilt()
{
#ifdef VOQ_SLOW_DISK_LIBRARY
    return true;
#else
    return false;
#endif
}

// A copy of this program running one part on a data folder of its own.
class Child
{
public:
    explicit Child(const QString &part, const QMap<QString, QString> &slowDisk = {})
    {
        data = dir.path() + "/VOQVR_Data/";
        MakePrivateDir(data);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildPart, part);
        env.insert(kChildData, data);
#ifdef VOQ_SLOW_DISK_LIBRARY
        if (!slowDisk.isEmpty()) {
            env.insert("LD_PRELOAD", SlowDiskPreload(VOQ_SLOW_DISK_LIBRARY));
            for (auto it = slowDisk.constBegin(); it != slowDisk.constEnd(); ++it)
                env.insert(it.key(), QString(it.value()).replace("<data>", data));
        }
#endif
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=StoreChild.Runs"});
        process.waitForStarted(kOtherProcessBoundMs);
    }

    ~Child()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(kOtherProcessBoundMs);
        }
    }

    // Reads the copy's output until its line "result key=..." came; its value.
    bool WaitFor(const QString &key, QString *value = nullptr)
    {
        const QByteArray line = "result " + key.toUtf8() + "=";
        while (!output.contains(line)) {
            if (process.state() != QProcess::Running && process.bytesAvailable() == 0)
                return false;
            if (process.bytesAvailable() == 0 && !process.waitForReadyRead(kOtherProcessBoundMs))
                return false;
            output += process.readAll();
        }
        if (value) {
            const int from = output.indexOf(line) + line.size();
            *value = QString::fromUtf8(output.mid(from, output.indexOf('\n', from) - from));
        }
        return true;
    }

    // Whether the copy ended on its own, with status 0, within the bound.
    bool EndedWell()
    {
        const bool ended = process.waitForFinished(kOtherProcessBoundMs);
        output += process.readAll();
        return ended && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    void Kill()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(kOtherProcessBoundMs);
    }

    QString Log() const
    {
        QFile file(data + "LOG_TEXT/test_log.pk");
        return file.open(QIODevice::ReadOnly) ? GbkToQString(file.readAll().toStdString()) : QString();
    }

    QTemporaryDir dir;
    QString data;
    QProcess process;
    QByteArray output;
};

// The store file as the next start finds it: opened by a connection of the
// test's, whole, with the rows of a read.
struct Reopened
{
    explicit Reopened(const QString &file)
    {
        db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(file);
        opened = db.open();
    }
    ~Reopened()
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    QString Check()
    {
        QSqlQuery query(db);
        return query.exec("PRAGMA integrity_check") && query.next() ? query.value(0).toString() : QString("no answer");
    }
    int Count(const QString &sql)
    {
        QSqlQuery query(db);
        return query.exec(sql) && query.next() ? query.value(0).toInt() : -1;
    }

    const QString name = QStringLiteral("reopened-store");
    QSqlDatabase db;
    bool opened = false;
};

// The program's end comes while the store's writer is in the middle of a long
// transaction, two writes waiting behind it: the end waits the store's share
// and no longer, logs the three writes it could not finish, and the process
// ends with status 0 under the transaction. The store opens whole afterwards
// with every write made before, and nothing of the three.
TEST(StoreAtProgramEnd, AWriteCutByTheEndLeavesAWholeStoreAndItsCountLogged)
{
    Child child("end while writing");
    ASSERT_TRUE(child.WaitFor("ended")) << child.output.toStdString();
    ASSERT_TRUE(child.EndedWell()) << child.output.toStdString();
    const QString log = child.Log();
    EXPECT_TRUE(log.contains("the program ends with 3 of 3 store writes not done")) << log.toStdString();

    Reopened store(child.data + "u");
    ASSERT_TRUE(store.opened);
    EXPECT_EQ(store.Check(), "ok");
    EXPECT_EQ(store.Count("select count(*) from kv_user_setting where key in ('before', 'queued')"), 2);
    EXPECT_EQ(store.Count("select count(*) from kv_user_setting where key like 'cut%' or key = 'after'"), 0);
}

// A checkpoint the disk holds in its sync of the database file (the pages
// copied into it, the sync not done) when the process is killed: the store
// opens whole afterwards with every row committed before.
TEST(StoreAtProgramEnd, ACheckpointCutByAKillLeavesAWholeStore)
{
    if (!SlowDiskBuilt())
        GTEST_SKIP() << "the slow disk is not built here";
    Child child("hold a checkpoint", {{"VOQ_SLOW_DISK_MS", "600000"},
                                       {"VOQ_SLOW_DISK_CALLS", "sync"},
                                       {"VOQ_SLOW_DISK_UNDER", "<data>u"},
                                       {"VOQ_SLOW_DISK_HELD", "1"}});
    ASSERT_TRUE(child.WaitFor("held")) << child.output.toStdString();
    child.Kill();

    Reopened store(child.data + "u");
    ASSERT_TRUE(store.opened);
    EXPECT_EQ(store.Check(), "ok");
    EXPECT_EQ(store.Count("select count(*) from kept"), 200);
}

// With every sync of the store's files held by the disk for good (a
// checkpoint is in one), the GUI thread still reads the store and still sees
// the writes it handed off: neither waits for a sync.
TEST(StoreOnASlowDisk, TheGuiThreadReadsAndSeesItsWritesWhileACheckpointsSyncIsHeld)
{
    if (!SlowDiskBuilt())
        GTEST_SKIP() << "the slow disk is not built here";
    Child child("read while a checkpoint is held", {{"VOQ_SLOW_DISK_MS", "600000"},
                                                     {"VOQ_SLOW_DISK_CALLS", "sync"},
                                                     {"VOQ_SLOW_DISK_UNDER", "<data>u:<data>u-wal:<data>u-journal"},
                                                     {"VOQ_SLOW_DISK_HELD", "1"}});
    ASSERT_TRUE(child.WaitFor("held")) << child.output.toStdString();
    QString read, waited, held;
    ASSERT_TRUE(child.WaitFor("read", &read)) << child.output.toStdString();
    EXPECT_EQ(read, "1");
    ASSERT_TRUE(child.WaitFor("waited", &waited)) << child.output.toStdString();
    EXPECT_EQ(waited, "31");
    ASSERT_TRUE(child.WaitFor("syncs held", &held)) << child.output.toStdString();
    EXPECT_EQ(held, "1") << "the one sync held is the checkpoint's";
    EXPECT_TRUE(child.EndedWell()) << child.output.toStdString();
}

// Commits on the store's connection, each after a checkpoint that copied the
// whole log, make no sync of their own: the checkpoint thread starts the log
// over itself, with the sync that takes.
TEST(StoreOnASlowDisk, CommitsAfterACompleteCheckpointMakeNoSync)
{
    if (!SlowDiskBuilt())
        GTEST_SKIP() << "the slow disk is not built here";
    Child child("commit between checkpoints", {{"VOQ_SLOW_DISK_MS", "0"},
                                                {"VOQ_SLOW_DISK_CALLS", "sync"},
                                                {"VOQ_SLOW_DISK_UNDER", "<data>"},
                                                {"VOQ_SLOW_DISK_HELD", "1"}});
    QString gui, all, checkpoints, restarts;
    ASSERT_TRUE(child.WaitFor("restarts", &restarts)) << child.output.toStdString();
    SCOPED_TRACE(child.output.toStdString());
    ASSERT_TRUE(child.WaitFor("gui syncs", &gui));
    ASSERT_TRUE(child.WaitFor("all syncs", &all));
    ASSERT_TRUE(child.WaitFor("checkpoints", &checkpoints));
    EXPECT_EQ(gui, "0");
    EXPECT_GT(all.toInt(), 0) << "the checkpoints sync";
    EXPECT_GE(checkpoints.toInt(), 20);
    EXPECT_GE(restarts.toInt(), 20);
    EXPECT_TRUE(child.EndedWell()) << child.output.toStdString();
}

} // namespace
