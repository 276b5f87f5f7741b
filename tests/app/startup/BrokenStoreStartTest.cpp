// The program started with a store file it cannot use (random bytes, a valid
// store cut short), the question answered the way a person answers it: after
// a while, with the program's event loop turning meanwhile, so that what
// start-up runs after the first paint (the update check, which reads the
// configuration from the store) runs during the question. Either answer leads
// on to the end of start-up: "是" keeps the broken file beside under another
// name and starts with a new store, "否" leaves the file byte for byte and the
// run goes on without local data.

#include "app/helpers/ThisStringCommon.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SimServer.h"
#include "support/StoreLockHolder.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using namespace startuptest;

namespace {

// Starts the program and ends it once it listens: the last step of start-up,
// after the store's question and the update check.
void RunUntilListening(ProgramRun &run)
{
    QProcess program;
    run.Start(program);
    ASSERT_TRUE(program.waitForStarted());
    ASSERT_TRUE(run.WaitUntilListening(program)) << "start-up did not go on after the answer";
    program.kill();
    program.waitForFinished();
}

} // namespace

TEST(BrokenStoreAtStart, EitherAnswerLeadsOnAndTheStoreFollowsIt)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    const struct
    {
        const char *label;
        bool cutShort;
        int answer;
    } cases[] = {
        {"random bytes, 是", false, 0},
        {"random bytes, 否", false, 1},
        {"a store cut short, 是", true, 0},
        {"a store cut short, 否", true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ProgramRun run;
        ASSERT_TRUE(run.Prepare(server.origin()));
        const QString store = run.Data() + "u";
        QByteArray bytes;
        if (c.cutShort) {
            bytes = MakeCutShortStore(run.Data());
        } else {
            bytes = RandomBytes(65536);
            ASSERT_TRUE(WriteFile(store, bytes));
        }
        ASSERT_FALSE(bytes.isEmpty());
        const QString questions = run.dir.path() + "/questions.txt";
        run.extraEnvironment.insert("VOQVR_TEST_ANSWER", QString::number(c.answer));
        run.extraEnvironment.insert("VOQVR_TEST_QUESTIONS", questions);

        ASSERT_NO_FATAL_FAILURE(RunUntilListening(run));

        // Asked once, naming the file.
        const QStringList asked = QString::fromUtf8(ReadFile(questions)).split('\n', Qt::SkipEmptyParts);
        ASSERT_EQ(asked.size(), 2) << asked.join("\n").toStdString();
        EXPECT_EQ(asked.at(0), QString::fromUtf8("提示"));
        EXPECT_TRUE(asked.at(1).contains(store)) << asked.at(1).toStdString();

        const QStringList aside = QDir(run.Data()).entryList({"u.*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
        const QString log = GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
        if (c.answer == 0) {
            ASSERT_EQ(aside.size(), 1) << aside.join(",").toStdString();
            EXPECT_TRUE(QRegularExpression("^u\\.broken-\\d{8}-\\d{6}$").match(aside.first()).hasMatch());
            EXPECT_EQ(ReadFile(run.Data() + aside.first()), bytes);
            StoreFile fresh(store);
            EXPECT_EQ(fresh.Count("select count(*) from sqlite_master where type='table'"), 22);
            EXPECT_GT(fresh.Count("select count(*) from kv_user_setting"), 0);
            EXPECT_TRUE(log.contains("moved aside to " + run.Data() + aside.first())) << log.toStdString();
        } else {
            EXPECT_TRUE(aside.isEmpty()) << aside.join(",").toStdString();
            EXPECT_EQ(ReadFile(store), bytes);
            EXPECT_TRUE(log.contains(store + " is left as it is; this run goes without local data"))
                << log.toStdString();
        }
    }
}

// A sound store that another program (this test, from outside the program)
// holds locked: the program tells the user it is in use, never that it is
// broken, and on "取消" goes on to the end of start-up without local data,
// the file where it was, byte for byte.
TEST(BrokenStoreAtStart, AStoreAnotherProgramHoldsIsInUseAndTheRunGoesOnWithoutIt)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    ProgramRun run;
    ASSERT_TRUE(run.Prepare(server.origin()));
    const QString store = run.Data() + "u";
    MakeStore(run.Data());
    const QByteArray bytes = ReadFile(store);
    ASSERT_FALSE(bytes.isEmpty());
    StoreLockHolder holder(store);
    ASSERT_TRUE(holder.IsHolding()) << holder.WhyNot();
    const QString questions = run.dir.path() + "/questions.txt";
    run.extraEnvironment.insert("VOQVR_TEST_ANSWER", "1");
    run.extraEnvironment.insert("VOQVR_TEST_ANSWER_WAIT_MS", "100");
    run.extraEnvironment.insert("VOQVR_TEST_QUESTIONS", questions);

    ASSERT_NO_FATAL_FAILURE(RunUntilListening(run));
    holder.Release();

    const QStringList asked = QString::fromUtf8(ReadFile(questions)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(asked.size(), 2) << asked.join("\n").toStdString();
    EXPECT_TRUE(asked.at(1).startsWith(QString::fromUtf8("本地数据文件正被另一个程序使用：\\n") + store))
        << asked.at(1).toStdString();
    EXPECT_FALSE(asked.at(1).contains(QString::fromUtf8("损坏"))) << asked.at(1).toStdString();
    EXPECT_TRUE(QDir(run.Data()).entryList({"u.*"}, QDir::AllEntries | QDir::System | QDir::Hidden).isEmpty());
    EXPECT_EQ(ReadFile(store), bytes);
    const QString log = GbkToQString(ReadFile(run.Data() + "LOG_TEXT/test_log.pk").toStdString());
    EXPECT_TRUE(log.contains(store + " is left to the program that uses it; this run goes without local data"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("LocalStore::Open: the local data file " + store + " cannot be used (in use by another "
                             "program: "))
        << log.toStdString();
}
