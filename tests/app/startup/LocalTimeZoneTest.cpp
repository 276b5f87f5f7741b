// The start-up's one read of the local time zone
// (AppStartup::ReadLocalTimeZoneOnce): TZ names the C library's own zone file
// when the user set none, every local time stays as it was, and the C library
// no longer looks at that file at each local time (the GUI thread's watch,
// tools/gui-watch/, counts its calls in a copy of this program).
#include "app/startup/AppStartup.h"
#include "support/SlowDiskPreload.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

// Set in the environment of the copy of this program that converts on a
// watched thread: "unset" (TZ left unset) or "once" (read once first).
const char kWatchedChild[] = "VOQ_LOCAL_TIME_ZONE_CHILD";

// TZ as the test found it, put back at its end.
class ZoneScope
{
public:
    ZoneScope()
    {
        if (const char *now = std::getenv("TZ"))
            m_saved = std::string(now);
    }
    ~ZoneScope()
    {
        if (m_saved)
            setenv("TZ", m_saved->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> m_saved;
};

std::optional<std::string> Zone()
{
    const char *now = std::getenv("TZ");
    return now ? std::optional<std::string>(now) : std::nullopt;
}

TEST(ReadLocalTimeZoneOnce, NamesTheZoneFileOnlyWhenTheUserSetNone)
{
    ZoneScope scope;
    const struct
    {
        const char *name;
        std::optional<std::string> before;
        std::optional<std::string> after;
    } cases[] = {
        {"unset: the file the C library reads then", std::nullopt, std::string(":/etc/localtime")},
        {"a zone the user named", std::string("Asia/Shanghai"), std::string("Asia/Shanghai")},
        {"empty (the user asked for UTC)", std::string(""), std::string("")},
        {"a zone file the user named", std::string(":/usr/share/zoneinfo/UTC"),
         std::string(":/usr/share/zoneinfo/UTC")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.before)
            setenv("TZ", c.before->c_str(), 1);
        else
            unsetenv("TZ");
        AppStartup::ReadLocalTimeZoneOnce();
        EXPECT_EQ(Zone(), c.after);
    }
}

// Every way the program turns an instant into a local time, and back.
std::vector<std::string> LocalTimes()
{
    std::vector<std::string> seen;
    // Two years from 2023, an instant every 61 hours and 7 minutes: every
    // month, hour and season, so a zone's changes of offset are crossed.
    for (time_t at = 1672531200; at < 1672531200 + 2 * 366 * 86400; at += 61 * 3600 + 7 * 60) {
        struct tm local = {};
        localtime_r(&at, &local);
        char text[128];
        strftime(text, sizeof text, "%F %T %Z %z", &local);
        struct tm back = local;
        const time_t again = mktime(&back);
        const QDateTime shown = QDateTime::fromSecsSinceEpoch(at);
        seen.push_back(std::string(text) + " dst=" + std::to_string(local.tm_isdst) + " back="
                       + std::to_string(long(again)) + " qt=" + shown.toString(Qt::ISODate).toStdString() + " "
                       + shown.timeZoneAbbreviation().toStdString() + " "
                       + std::to_string(shown.offsetFromUtc()));
    }
    return seen;
}

TEST(ReadLocalTimeZoneOnce, EveryLocalTimeStaysAsItWas)
{
    ZoneScope scope;
    unsetenv("TZ");
    tzset();
    const std::vector<std::string> before = LocalTimes();
    AppStartup::ReadLocalTimeZoneOnce();
    tzset();
    ASSERT_EQ(Zone(), std::string(":/etc/localtime"));
    const std::vector<std::string> after = LocalTimes();
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(before[i], after[i]) << "instant " << i;
}

// The C library's calls on its zone file that the watch wrote down.
int ZoneFileCalls(const QString &logs)
{
    int calls = 0;
    for (const QString &name : QDir(logs).entryList({"watch-*.log"}, QDir::Files)) {
        QFile log(QDir(logs).filePath(name));
        if (!log.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (line.startsWith("call ") && line.endsWith("\t/etc/localtime"))
                ++calls;
        }
    }
    return calls;
}

TEST(ReadLocalTimeZoneOnce, TheZoneFileIsNotLookedAtAgainAtEachLocalTime)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the watch's signal handler is not run behind ThreadSanitizer's";
#endif
    if (qEnvironmentVariableIsSet(kWatchedChild))
        GTEST_SKIP() << "the parent case";
    const struct
    {
        const char *name;
        const char *child;
        bool looksEachTime;
    } cases[] = {
        // What the program did before: the watch sees the C library's look.
        {"TZ unset", "unset", true},
        {"the zone read once at start-up", "once", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir logs;
        ASSERT_TRUE(logs.isValid());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kWatchedChild, c.child);
        env.insert("LD_PRELOAD", SlowDiskPreload(VOQ_GUI_WATCH_LIBRARY));
        env.insert("VOQ_GUI_WATCH_LOG", logs.path());
        env.remove("TZ");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ReadLocalTimeZoneOnceChild.*"});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        ASSERT_EQ(child.exitCode(), 0) << output.toStdString();
        if (output.contains("result armed=0"))
            GTEST_SKIP() << "the kernel refused the watch";
        ASSERT_TRUE(output.contains("result armed=1")) << output.toStdString();
        const int calls = ZoneFileCalls(logs.path());
        if (c.looksEachTime)
            EXPECT_GE(calls, 50) << output.toStdString();
        else
            EXPECT_EQ(calls, 0) << output.toStdString();
    }
}

// In the copy: the program's start (the zone read once, or TZ left unset),
// a first local time before the watch starts (the program's start-up makes
// many), then 50 on the watched thread.
TEST(ReadLocalTimeZoneOnceChild, ConvertsOnAWatchedThread)
{
    const QByteArray how = qgetenv(kWatchedChild);
    if (how.isEmpty())
        GTEST_SKIP() << "runs in the copy of this program the watch case starts";
    // TZ is not put back: the copy ends with this case.
    unsetenv("TZ");
    if (how == "once")
        AppStartup::ReadLocalTimeZoneOnce();
    tzset();
    QString shown = QDateTime::currentDateTime().toString();
    auto arm = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "voq_gui_watch_arm"));
    ASSERT_NE(arm, nullptr);
    const int armed = arm();
    std::printf("result armed=%d\n", armed);
    std::fflush(stdout);
    for (int i = 0; i < 50; ++i) {
        const time_t at = 1700000000 + i * 86400;
        shown += QDateTime::fromSecsSinceEpoch(at).toString(Qt::ISODate);
        struct tm local = {};
        localtime_r(&at, &local);
        mktime(&local);
    }
    EXPECT_FALSE(shown.isEmpty());
}

} // namespace
