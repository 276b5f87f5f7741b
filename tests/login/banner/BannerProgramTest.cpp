// The banner program as the login window runs it, played by small shell
// programs that say what a banner program would (or would not) say on its
// channel: what is heard, what ends it, and that none is left running.

#include "app/OffThreadJob.h"
#include "login/banner/BannerProgram.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace {

// Whether a process of that id is there (a zombie not yet reaped counts).
bool ProcessThere(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}

// A program that says `lines` and then waits for its input to end; it notes
// in `ended` that it saw the end.
QStringList SayThenWait(const QString &lines, const QString &ended)
{
    return {QStringLiteral("-c"), QStringLiteral("printf '%s' \"$1\"; cat > /dev/null; touch \"$2\""), QStringLiteral("sh"),
            lines, ended};
}

class BannerProgramTest : public ::testing::Test
{
protected:
    QString Ended() const { return folder.filePath(QStringLiteral("ended")); }
    QTemporaryDir folder;
};

TEST_F(BannerProgramTest, HearsTheBannersLinesInOrderAndItsInputsEndEndsIt)
{
    BannerProgram program;
    QSignalSpy started(&program, &BannerProgram::loadStarted);
    QSignalSpy loaded(&program, &BannerProgram::loadFinished);
    QSignalSpy links(&program, &BannerProgram::linkClicked);
    QSignalSpy failed(&program, &BannerProgram::failed);
    QStringList order;
    QObject context;
    QObject::connect(&program, &BannerProgram::loadStarted, &context, [&] { order << "started"; });
    QObject::connect(&program, &BannerProgram::loadFinished, &context,
                     [&](bool ok) { order << (ok ? "loaded" : "failed load"); });
    QObject::connect(&program, &BannerProgram::linkClicked, &context,
                     [&](const QUrl &url) { order << url.toString(); });
    program.Start("/bin/sh", SayThenWait("started\nloaded 0\nstarted\nloaded 1\nlink https://www.example.com/voqvr/\n"
                                         "link http://example.com/news\n",
                                         Ended()));
    ASSERT_TRUE(WaitUntil([&] { return links.count() == 2; }, kOtherProcessBoundMs));
    EXPECT_EQ(order, (QStringList{"started", "failed load", "started", "loaded", "https://www.example.com/voqvr/",
                                  "http://example.com/news"}));
    EXPECT_TRUE(program.Running());
    const qint64 pid = program.Pid();
    EXPECT_TRUE(ProcessThere(pid));
    EXPECT_FALSE(QFileInfo::exists(Ended()));

    program.End();
    EXPECT_FALSE(program.Running());
    // It saw its input end, ended, and was reaped.
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Ended()) && !ProcessThere(pid); }, kOtherProcessBoundMs));
    EXPECT_EQ(failed.count(), 0) << "asked to end, it did not fail";
}

TEST_F(BannerProgramTest, AProgramThatSaysWhatABannerMustNotIsEndedAndNotHeardAgain)
{
    const struct
    {
        const char *what;
        QString lines;
        int loadsBefore;  // loads heard before the failure
        const char *why;
    } cases[] = {
        {"a line of another shape", "started\nloaded 1\nGET / HTTP/1.1\nloaded 1\n", 1, "broke its channel"},
        // On the offscreen platform no window is anyone's; on X this one is
        // not the program's own either.
        {"a window that is not its own", "window 4194307\nloaded 1\n", 0, "is not its own"},
        {"the engine refused there", "refused running%20as%20root\nloaded 1\n", 0, "cannot start there: running as root"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(Ended());
        BannerProgram program;
        QSignalSpy loaded(&program, &BannerProgram::loadFinished);
        QSignalSpy shown(&program, &BannerProgram::windowShown);
        QSignalSpy failed(&program, &BannerProgram::failed);
        program.Start("/bin/sh", SayThenWait(c.lines, Ended()));
        ASSERT_TRUE(WaitUntil([&] { return failed.count() == 1; }, kOtherProcessBoundMs));
        EXPECT_TRUE(failed.at(0).at(0).toString().contains(c.why)) << failed.at(0).at(0).toString().toStdString();
        EXPECT_FALSE(failed.at(0).at(1).toBool());
        EXPECT_EQ(loaded.count(), c.loadsBefore);
        EXPECT_EQ(shown.count(), 0);
        EXPECT_FALSE(program.Running());
        const qint64 pid = program.Pid();
        ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(Ended()) && !ProcessThere(pid); }, kOtherProcessBoundMs));
        EXPECT_EQ(failed.count(), 1);
    }
}

TEST_F(BannerProgramTest, AProgramThatEndsOrCannotStartFails)
{
    const struct
    {
        const char *what;
        QString program;
        QStringList arguments;
        bool missing;
        const char *why;
    } cases[] = {
        {"ends by itself after its page", "/bin/sh", {"-c", "printf 'started\\nloaded 1\\n'"}, false, "it ended"},
        {"killed", "/bin/sh", {"-c", "kill -9 $$"}, false, "it ended"},
        {"no such program", folder.filePath("VOQVR_Banner"), {}, true, "cannot start"},
        {"not a program", folder.path(), {}, false, "cannot start"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        BannerProgram program;
        QSignalSpy failed(&program, &BannerProgram::failed);
        program.Start(c.program, c.arguments);
        ASSERT_TRUE(WaitUntil([&] { return failed.count() == 1; }, kOtherProcessBoundMs));
        EXPECT_TRUE(failed.at(0).at(0).toString().contains(c.why)) << failed.at(0).at(0).toString().toStdString();
        EXPECT_EQ(failed.at(0).at(1).toBool(), c.missing);
        EXPECT_FALSE(program.Running());
        if (program.Pid() > 0) {
            const qint64 pid = program.Pid();
            EXPECT_TRUE(WaitUntil([&] { return !ProcessThere(pid); }, kOtherProcessBoundMs)) << "reaped";
        }
    }
}

// The start runs on a worker: gone before the worker came to it, the panel's
// banner program is never started; gone while it ran, it is ended.
TEST_F(BannerProgramTest, GoneBeforeItsStartNoProgramIsLeft)
{
    const QString marker = folder.filePath("started");
    {
        transfertest::PoolHold hold;
        auto program = std::make_unique<BannerProgram>();
        program->Start("/bin/sh", {"-c", "touch \"$1\"; cat > /dev/null", "sh", marker});
        program.reset();
    }
    OffThreadJob::WaitForAll();
    EXPECT_FALSE(QFileInfo::exists(marker));

    qint64 pid = 0;
    {
        BannerProgram program;
        program.Start("/bin/sh", SayThenWait("started\n", Ended()));
        QSignalSpy started(&program, &BannerProgram::loadStarted);
        ASSERT_TRUE(WaitUntil([&] { return started.count() == 1; }, kOtherProcessBoundMs));
        pid = program.Pid();
    }
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(Ended()) && !ProcessThere(pid); }, kOtherProcessBoundMs));
}

TEST_F(BannerProgramTest, TheBannersArgumentsCarryThePageItsPlaceAndNothingElse)
{
    EXPECT_EQ(BannerProgram::Arguments(QUrl("http://127.0.0.1:18780/www/banner/for/login"), QSize(820, 400), -5),
              (QStringList{"--url", "http://127.0.0.1:18780/www/banner/for/login", "--size", "820x400", "--page-x",
                           "-5"}));
    EXPECT_FALSE(BannerProgram::CanEmbed()) << "the offscreen platform holds no other program's window";
}

} // namespace
