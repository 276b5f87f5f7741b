#include "store/LocalStoreDataDriver.h"
#include "tests/store/StoreInspector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

class ThreadsDriver : public LocalStoreDataDriver
{
public:
    using LocalStoreDataDriver::ExecBound;
    using LocalStoreDataDriver::StoreTransaction;
};

const int kRounds = 60;

} // namespace

// The GUI thread and list-loading threads share the one connection.
TEST(LocalStoreThreads, TwoWritersAtOnceLoseNothing)
{
    StoreInspector db;
    ThreadsDriver driver;
    std::atomic<bool> go{false};
    auto writer = [&](const QString &name) {
        while (!go)
            std::this_thread::yield();
        for (int i = 0; i < kRounds; ++i) {
            const QString n = QString::number(i);
            driver.SaveUserSettings({{name + "-key-" + n, name + " it's %1 " + n}});
            driver.SaveLocalLogin(name + n + "@x", "pw" + n, name + " nick " + n);
            // Read-modify-write of one shared soft_info row: each writer adds
            // its own member, and none may be lost.
            int value = i;
            driver.SoftInfoInt(9, (name + "_" + n).toStdString(), value, false);
        }
    };
    std::thread a(writer, QString("a"));
    std::thread b(writer, QString("b"));
    go = true;
    a.join();
    b.join();

    EXPECT_EQ(db.Value("select count(*) from kv_user_setting").toInt(), 2 * kRounds);
    EXPECT_EQ(db.Value("select count(*) from local_login").toInt(), 2 * kRounds);
    StringMap settings;
    ASSERT_TRUE(driver.LoadUserSettings(settings));
    EXPECT_EQ(settings.value("b-key-7"), "b it's %1 7");

    Json::Value row;
    ASSERT_TRUE(driver.ReadSoftInfo(9, row));
    ASSERT_TRUE(row[0u].isObject());
    EXPECT_EQ(int(row[0u].size()), 2 * kRounds);
    const std::string last = "a_" + std::to_string(kRounds - 1);
    EXPECT_EQ(row[0u][last].asInt(), kRounds - 1);
    EXPECT_EQ(row[0u]["b_0"].asInt(), 0);
}

// A transaction belongs to the connection: another thread's statements must
// not become part of it, or a rollback would take them along.
TEST(LocalStoreThreads, OtherThreadsStayOutOfATransaction)
{
    StoreInspector db;
    ThreadsDriver driver;
    std::atomic<bool> inside{false};
    std::thread settingsWriter;
    {
        ThreadsDriver::StoreTransaction transaction(&driver);
        EXPECT_TRUE(driver.ExecBound("insert into color (id,name) values (?,?)", {1, QString("undone")}));
        settingsWriter = std::thread([&] {
            inside = true;
            for (int i = 0; i < kRounds; ++i)
                driver.SaveUserSettings({{"k" + QString::number(i), "v"}});
        });
        while (!inside)
            std::this_thread::yield();
        EXPECT_TRUE(driver.ExecBound("insert into color (id,name) values (?,?)", {2, QString("undone")}));
        EXPECT_TRUE(transaction.Rollback());
    }
    settingsWriter.join();
    EXPECT_EQ(db.Value("select count(*) from color").toInt(), 0);
    EXPECT_EQ(db.Value("select count(*) from kv_user_setting").toInt(), kRounds);
}

TEST(LocalStoreThreads, ReadersSeeWholeRowsWhileAWriterWrites)
{
    StoreInspector db;
    ThreadsDriver driver;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kRounds; ++i)
            driver.SaveUserSettings({{QString("k%1").arg(i, 4, 10, QChar('0')), QString::number(i)}});
        done = true;
    });
    int lastSize = 0;
    bool consistent = true;
    while (!done) {
        StringMap settings;
        ASSERT_TRUE(driver.LoadUserSettings(settings));
        consistent = consistent && settings.size() >= lastSize;
        lastSize = settings.size();
        for (auto it = settings.constBegin(); it != settings.constEnd(); ++it)
            consistent = consistent && it.key() == QString("k%1").arg(it.value().toInt(), 4, 10, QChar('0'));
    }
    writer.join();
    EXPECT_TRUE(consistent);
    StringMap settings;
    ASSERT_TRUE(driver.LoadUserSettings(settings));
    EXPECT_EQ(settings.size(), kRounds);
}
