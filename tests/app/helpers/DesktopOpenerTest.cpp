// The desktop's opener of web addresses (DesktopOpener): found as Qt finds it
// (xdg-open on the PATH, then the browser the environment names, the
// desktop's own, the known browsers), started from a worker with the address
// as its one argument, and the GUI thread, which only hands the address over,
// makes no file call for it (the GUI thread's watch in a copy of this program).

#include "app/OffThreadJob.h"
#include "app/helpers/DesktopOpener.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "support/GuiThreadWatchRun.h"
#include "support/WaitUntil.h"

#include <QDesktopServices>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

const char kOpenerChild[] = "VOQ_DESKTOP_OPENER_CHILD";

// An executable that records its arguments, one line a call, in $VOQ_OPENED_FILE
// (as tools/record-open.sh does for the run command and the roads).
bool WriteRecorder(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\nprintf '%s|' \"$@\" >> \"$VOQ_OPENED_FILE\"\nprintf '\\n' >> \"$VOQ_OPENED_FILE\"\n");
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(DesktopOpener, FindsTheOpenerAsQtLooksForIt)
{
    QTemporaryDir first, second, named;
    ASSERT_TRUE(first.isValid() && second.isValid() && named.isValid());
    const QString a = first.path(), b = second.path(), n = named.path();
    for (const QString &file : {a + "/xdg-open", b + "/xdg-open", b + "/mybrowser", b + "/kfmclient", b + "/firefox",
                                n + "/mybrowser"})
        ASSERT_TRUE(WriteRecorder(file));
    // A file that is not executable is no opener.
    QFile plain(a + "/gnome-open");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    struct Case
    {
        const char *name;
        QMap<QString, QString> env;
        QStringList command;
    };
    const std::vector<Case> cases = {
        {"xdg-open, the first on the PATH", {{"PATH", a + ":" + b}}, {a + "/xdg-open"}},
        {"xdg-open before the browser named", {{"PATH", b}, {"BROWSER", "mybrowser"}}, {b + "/xdg-open"}},
        {"no xdg-open: the browser named", {{"PATH", a + "-none:" + b + "-none"}, {"BROWSER", b + "/mybrowser"}},
         {b + "/mybrowser"}},
        {"the browser named, found on the PATH", {{"PATH", a + "-none:" + n}, {"BROWSER", "mybrowser"}},
         {n + "/mybrowser"}},
        {"DEFAULT_BROWSER before BROWSER",
         {{"PATH", n}, {"DEFAULT_BROWSER", b + "/firefox"}, {"BROWSER", "mybrowser"}},
         {b + "/firefox"}},
        {"KDE's own", {{"PATH", a + "-none:" + b + "-none"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, {}},
        {"nothing on the PATH", {{"PATH", a + "-none"}}, {}},
        {"no PATH", {}, {}},
        {"GNOME's own, not executable", {{"PATH", a + "-none"}, {"XDG_CURRENT_DESKTOP", "GNOME"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcessEnvironment env;
        for (auto it = c.env.constBegin(); it != c.env.constEnd(); ++it)
            env.insert(it.key(), it.value());
        EXPECT_EQ(DesktopOpener::FindCommand(env), c.command);
    }

    // Without xdg-open: KDE's own opener takes "exec" before the address,
    // and a known browser comes last.
    QTemporaryDir third;
    ASSERT_TRUE(third.isValid());
    ASSERT_TRUE(WriteRecorder(third.path() + "/kfmclient"));
    ASSERT_TRUE(WriteRecorder(third.path() + "/firefox"));
    QProcessEnvironment kde;
    kde.insert("PATH", third.path());
    kde.insert("XDG_CURRENT_DESKTOP", "KDE");
    EXPECT_EQ(DesktopOpener::FindCommand(kde), (QStringList{third.path() + "/kfmclient", "exec"}));
    QProcessEnvironment plainDesktop;
    plainDesktop.insert("PATH", third.path());
    EXPECT_EQ(DesktopOpener::FindCommand(plainDesktop), QStringList{third.path() + "/firefox"});
}

// A person's click on a link: the opener on the PATH gets the address as one
// argument (no shell splits it at its "&" or ";"), and the GUI thread made
// no file call between the click and its return.
TEST(DesktopOpener, TheOpenerStartsOnAWorkerWithTheAddressAsItsArgument)
{
    SKIP_WATCH_UNDER_THREAD_SANITIZER();
    if (qEnvironmentVariableIsSet(kOpenerChild))
        GTEST_SKIP() << "the parent case";
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    ASSERT_TRUE(WriteRecorder(bin.path() + "/xdg-open"));
    const QString opened = bin.path() + "/opened.txt";
    const WatchedCopyRun run =
        RunCopyWatched(kOpenerChild, "DesktopOpenerChild.*",
                       {{"PATH", bin.path() + ":" + qEnvironmentVariable("PATH")}, {"VOQ_OPENED_FILE", opened}});
    ASSERT_TRUE(run.ended) << run.output.toStdString();
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    if (run.refused || run.Value("armed") != "1")
        GTEST_SKIP() << "the kernel refused the watch";
    QFile file(opened);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), "http://example.invalid/page?a=1&b=2;c%20d|\n");
    const QList<WatchedCall> calls = run.CallsUnder("/", "handed");
    EXPECT_TRUE(calls.isEmpty()) << WatchedCopyRun::Described(calls).toStdString();
}

// In the copy: the program's handler of web addresses, the watch armed on
// the GUI thread, a link opened as a banner's click opens it.
TEST(DesktopOpenerChild, OpensALink)
{
    if (!qEnvironmentVariableIsSet(kOpenerChild))
        GTEST_SKIP() << "runs in the copy of this program the opener case starts";
    DesktopOpener::InstallForWebAddresses();
    // The pool is there already in the program (its first paint's jobs).
    OffThreadJob::Pool();
    if (!ArmGuiWatchHere())
        return;
    EXPECT_TRUE(ThisWidgetCommon::OpenWebUrl(QUrl("http://example.invalid/page?a=1&b=2;c d"), "a banner's click"));
    MarkGuiWatch("handed");
    const QString opened = qEnvironmentVariable("VOQ_OPENED_FILE");
    EXPECT_TRUE(WaitUntil([&] { return QFile(opened).size() > 0; }, kOtherProcessBoundMs));
}

} // namespace
