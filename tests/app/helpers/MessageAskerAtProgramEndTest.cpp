// The program's end closes every box open (a signal comes while start-up
// waits in a box's own loop, or while the window shows one) with the answer
// of a box closed without a button, the safe one, and every question asked
// afterwards gets it without a box. Each case runs in a process of its own:
// a process whose end began asks nothing again.

#include "app/helpers/MessageAsker.h"
#include "app/startup/StartupPreparations.h"
#include "app/startup/Twins_Process_Caller.h"
#include "platform/ProcessTable.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>

namespace {

// Asks, ends the questions once a box shows, asks again; exits 0 when a box
// showed, the answer was `safe` both times and no box showed the second time.
[[noreturn]] void AskThroughTheEndAndExit(const std::function<QString()> &ask, const QString &safe)
{
    // A box the end does not close would wait for good.
    ::alarm(30);
    bool shown = false;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&shown] {
        if (!QApplication::activeModalWidget())
            return;
        shown = true;
        MessageAsker::EndQuestions();
    });
    look.start(5);
    const QString first = ask();
    look.stop();
    bool shownAgain = false;
    QTimer again;
    QObject::connect(&again, &QTimer::timeout, [&shownAgain] {
        if (QWidget *box = QApplication::activeModalWidget()) {
            shownAgain = true;
            box->close();
        }
    });
    again.start(5);
    const QString second = ask();
    again.stop();
    const bool ok = shown && !shownAgain && first == safe && second == safe;
    if (!ok) {
        std::fprintf(stderr, "shown %d, shown again %d, answers \"%s\" then \"%s\", safe \"%s\"\n", int(shown),
                     int(shownAgain), first.toUtf8().constData(), second.toUtf8().constData(),
                     safe.toUtf8().constData());
    }
    std::exit(ok ? 0 : 1);
}

TEST(MessageAskerAtProgramEnd, EveryStartUpBoxClosesWithItsSafeAnswer)
{
    const struct
    {
        const char *label;
        std::function<QString()> ask;
        QString safe;
    } cases[] = {
        {"the lock folder's notice",
         [] {
             MessageAsker::Warn(QString::fromUtf8("提示"), QString::fromUtf8("程序无法建立运行锁"));
             return QStringLiteral("told");
         },
         "told"},
        {"a broken store: left as it is",
         [] { return AskAboutBrokenStore("/nowhere/u", "random bytes", true) ? QString::fromUtf8("是")
                                                                            : QString::fromUtf8("否"); },
         QString::fromUtf8("否")},
        {"a store in use: not waited for",
         [] { return AskAboutStoreInUse("/nowhere/u") ? QString::fromUtf8("重试") : QString::fromUtf8("取消"); },
         QString::fromUtf8("取消")},
        {"the already-running dialog: nothing ended",
         [] {
             FakeProcessTable table;
             table.SetCurrentPid(1);
             table.Add(4242, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
             table.Add(1, ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8()));
             ProcessTable::SetCurrent(&table);
             ShowKillProcessQMessage();
             ProcessTable::SetCurrent(nullptr);
             return QStringLiteral("ended %1").arg(table.Terminated().size());
         },
         "ended 0"},
        {"a file dialog: nothing chosen",
         [] { return MessageAsker::PickOpenFile(nullptr, QString::fromUtf8("选择图片文件"), "/", "*"); },
         QString()},
        {"a folder dialog: nothing chosen",
         [] { return MessageAsker::PickFolder(nullptr, QString::fromUtf8("选择文件夹"), "/"); }, QString()},
    };
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EXIT(AskThroughTheEndAndExit(c.ask, c.safe), ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
