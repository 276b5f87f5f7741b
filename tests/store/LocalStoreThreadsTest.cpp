#include "store/LocalStoreDataDriver.h"
#include "tests/store/StoreInspector.h"

#include "data/records/IdNameRecord.h"
#include "support/PlayerPlan.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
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


Json::Value Colour(int id)
{
    Json::Value colour;
    colour["id"] = id;
    colour["name"] = "colour " + std::to_string(id);
    return colour;
}

// How long the test waits for a worker's answer before it calls the worker
// stuck (and lets the writer go, so the worker can end).
const auto kStuck = std::chrono::seconds(20);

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

// The writer's thread holds its transaction in the middle of its commit (a
// slow disk); a read on another worker thread answers meanwhile, with what
// was committed before, and waits neither for the writer's lock nor for its
// commit. Once the writer has committed, the next read sees its write.
TEST(LocalStoreThreads, AWorkersReadAnswersWhileTheWriterHoldsItsCommit)
{
    StoreInspector db;
    ThreadsDriver driver;
    ASSERT_TRUE(driver.InsertColor(Colour(5)));
    ASSERT_TRUE(driver.SaveLoadedScene(PlayerPlan("2024-01-01 10:00:00", "demo")));

    struct Read
    {
        const char *what;
        std::function<QString()> answer;  // what the read found, as text
        QString before;                   // before the writer's commit
        QString after;                    // after it
    };
    const std::vector<Read> reads = {
        {"a catalogue list (the colours)",
         [&] {
             QMap<int, IdNameRecord> colours;
             return driver.GetColors(colours) ? QString::number(colours.size()) : QString("failed");
         },
         "1", "2"},
        {"a page of the user's plans",
         [&] {
             QMap<int, ListItemDataModel> page;
             int pages = 0;
             return driver.QueryMyProjectScenes("demo", StringMap(), page, pages, 1, 10)
                        ? QString("%1 on %2 page(s)").arg(page.size()).arg(pages)
                        : QString("failed");
         },
         "1 on 1 page(s)", "2 on 1 page(s)"},
    };
    for (const Read &read : reads) {
        SCOPED_TRACE(read.what);
        std::promise<void> inside;
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        const int colour = 6 + int(&read - &reads.front());
        const std::string created = "2024-01-02 1" + std::to_string(colour - 6) + ":00:00";
        driver.PostJob([&inside, released, colour, created](LocalStoreDataDriver *store) {
            auto *own = static_cast<ThreadsDriver *>(store);
            ThreadsDriver::StoreTransaction transaction(own);
            own->InsertColor(Colour(colour));
            own->SaveLoadedScene(PlayerPlan(created, "demo"));
            inside.set_value();
            released.wait();
        });
        inside.get_future().wait();

        std::packaged_task<QString()> task(read.answer);
        std::future<QString> answer = task.get_future();
        std::thread worker(std::move(task));
        const bool answered = answer.wait_for(kStuck) == std::future_status::ready;
        release.set_value();
        worker.join();
        driver.WaitForPostedJobs();
        EXPECT_TRUE(answered) << "the read waited for the writer's commit";
        EXPECT_EQ(answer.get(), read.before);

        std::packaged_task<QString()> again(read.answer);
        std::future<QString> after = again.get_future();
        std::thread(std::move(again)).join();
        EXPECT_EQ(after.get(), read.after);
        // The next case starts from one colour and one plan more.
        ASSERT_TRUE(db.Exec(QString("delete from color where id = %1").arg(colour)));
        ASSERT_TRUE(db.Exec(QString("delete from user_project_scene where id = '%1'").arg(QString::fromStdString(created))));
    }
}
