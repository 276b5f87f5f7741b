// The updater's run in this process, driven through its windows as a person
// would: the argument contract and its modes, the question after a failed
// incremental update, the reinstall's progress window, and quitting from the
// update window.

#include "updater/UpdaterRun.h"
#include "app/AppPaths.h"
#include "updater/SN_Install.h"
#include "updater/SN_Updata.h"
#include "updater/windows/Down_loading_show.h"
#include "updater/windows/Down_loading_show_msg_box.h"
#include "updater/windows/Down_loading_show_new.h"
#include "updater/windows/Down_loading_show_waiting.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SimServer.h"
#include "support/TempHome.h"
#include "tests/updater/UpdaterFixture.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace updatertest;

// The number of fields is the number of delimiters plus one: "a##b" gives three, "#" two empty
// ones, and the empty string a single empty field.
TEST(SplitString, CutsAtEveryDelimiterKeepingEmptyFields)
{
    const struct
    {
        QString text;
        QStringList fields;
    } cases[] = {
        {"a#b", {"a", "b"}},
        {"", {""}},
        {"a##b", {"a", "", "b"}},
        {"a#", {"a", ""}},
        {"#", {"", ""}},
        {"YES#a#b#c#d#e#f#v", {"YES", "a", "b", "c", "d", "e", "f", "v"}},
    };
    for (const auto &c : cases) {
        // Filled beforehand to show that the fields are appended and what the list already holds
        // stays in front.
        QStringList out{"kept"};
        SplitString(c.text, "#", out);
        EXPECT_EQ(out, QStringList{"kept"} + c.fields) << c.text.toStdString();
    }
}

namespace {

// Finds the first visible top-level window of the given class, or null. Hidden windows of that
// class are passed over, so a window that exists but has not been shown yet counts as absent.
template <class Window>
Window *Shown()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<Window *>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

// Acts on the update window while the run waits in its own event loop: each
// step runs once the one before it has run, on a later turn of the loop.
class WindowDriver : public QObject
{
public:
    // The timer starts here but fires only inside an event loop, so a driver made before the run
    // acts once the run waits. With no steps it does nothing and Done() is true from the start.
    explicit WindowDriver(QList<std::function<bool(Down_loading_show_new *)>> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            // Looked up anew on each tick rather than kept, since the run makes and deletes the
            // window itself.
            Down_loading_show_new *window = Shown<Down_loading_show_new>();
            if (!window || m_steps.isEmpty())
                return;
            // A step that returns false stays first and is tried again at the next tick, 5 ms
            // later; that is how a step waits for something to appear. At most one step runs per
            // tick.
            if (m_steps.first()(window))
                m_steps.removeFirst();
        });
        m_timer.start();
    }
    bool Done() const { return m_steps.isEmpty(); }

private:
    QTimer m_timer;
    QList<std::function<bool(Down_loading_show_new *)>> m_steps;
};

// Gives each test a temporary home, a server with a published update, a fake process table and a
// work folder as program folder. Run() replaces the message box, the program start and the quit by
// recorders, so a test reads what the updater would have done from `boxes`, `starts` and `quits`.
class UpdaterRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UsePictures();
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(server.isRunning());
        sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "V1.1.7.7\n更快");
        files = sim::updateFiles(server.sim());
        // The process id makes the name differ between test processes running at the same time; id
        // 42 gives "Main42x".
        program = QString("Main%1x").arg(QCoreApplication::applicationPid());
    }

    // This flag belongs to the application and outlives a test, so it is put back to Qt's default
    // for the next one.
    void TearDown() override { QApplication::setQuitOnLastWindowClosed(true); }

    QString Url(int i) const
    {
        return QString::fromStdString(server.origin() + "/static/client/update/" + files[i].fileRelativePath);
    }
    QString Md5(int i) const { return QString::fromStdString(sim::md5HexUpper(files[i].content)); }
    std::string Path(int i) const { return "/static/client/update/" + files[i].fileRelativePath; }

    // Builds the one argument of eight fields joined by "#": the mode, then name, URL and MD5 of
    // the incremental package (files[0]), the same three of the full setup (files[1]), and the
    // main program with ".exe". A patchMd5 replaces the right sum of the first package to make its
    // check fail.
    QString Argument(const QString &mode, const QString &patchMd5 = QString()) const
    {
        return QStringList{mode, "p.zip", Url(0), patchMd5.isEmpty() ? Md5(0) : patchMd5, "s.zip", Url(1),
                           Md5(1), program + ".exe"}
            .join('#');
    }

    int Run(UpdaterRun &run, const QStringList &arguments)
    {
        run.SetProgramDir(work.path());
        run.SetPrompter([this](const QString &title, const QString &text) { boxes << title + "|" + text; });
        run.SetStarter([this](const QString &program, const QStringList &arguments) {
            // Recorded as "program arguments" and reported as started, though no process is
            // launched.
            starts << program + " " + arguments.join(' ');
            return true;
        });
        run.SetQuitter([this](int code) { quits << code; });
        // Standard output is caught only around the run, and the text has to be read while the
        // capture lives; its end restores the real output.
        StdoutCapture capture;
        // The first entry is the updater's own name, which turns up again in the title of the
        // failure question.
        const int code = run.Run(QStringList{"VOQVR_Updater_1.1.7.6"} + arguments);
        output = capture.Text();
        return code;
    }

    TempHome home;
    SimServer server;
    QTemporaryDir work;
    FakeProcessTable table;
    // Declared after `table` so that it is destroyed first: the current table is unset before the
    // object it points to is gone.
    UseProcessTable useTable{&table};
    std::vector<sim::UpdatePackageFile> files;
    QString program;
    QStringList boxes;
    QStringList starts;
    QList<int> quits;
    QByteArray output;
};

// Each row runs the updater once in one mode. Only the exact "YES" is automatic and "MAN" manual;
// anything else, even "yes" or an empty mode, is interactive. Seven fields are one too few and end
// with 1, while a ninth does no harm.
TEST_F(UpdaterRunTest, ArgumentsAndModes)
{
    const auto closeQuitsAtOnce = [](Down_loading_show_new *w) {
        QTest::mouseClick(w->WaitingPage()->CloseButton(), Qt::LeftButton, {}, QPoint(2, 2));
        return true;
    };
    const auto okInTheQuestion = [](Down_loading_show_new *w) {
        // The question opens only after the close click, so the step asks for another turn until
        // it is there.
        if (w->QuitBox()->isHidden())
            return false;
        QTest::mouseClick(w->QuitBox()->OkButton(), Qt::LeftButton, {}, QPoint(2, 2));
        return true;
    };
    const struct
    {
        const char *label;
        QStringList arguments;  // after the program
        int exitCode;
        const char *mode;       // "", "automatic", "manual", "interactive"
    } cases[] = {
        {"no argument", {}, 1, ""},
        {"seven fields", {"YES#a#b#c#d#e#f"}, 1, ""},
        {"YES", {Argument("YES")}, 0, "automatic"},
        {"MAN", {Argument("MAN")}, 0, "manual"},
        {"NO", {Argument("NO")}, 0, "interactive"},
        {"empty mode", {Argument("")}, 0, "interactive"},
        {"yes in lower case", {Argument("yes")}, 0, "interactive"},
        {"nine fields", {Argument("YES") + "#more"}, 0, "automatic"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The recorders belong to the fixture and would otherwise carry one row's entries into the
        // next.
        boxes.clear();
        starts.clear();
        quits.clear();
        server->clearRequests();
        // Removes the package an earlier row downloaded, so that no row finds it already there.
        QFile::remove(UpdatePackageDir() + QString::fromStdString(files[0].fileRelativePath));
        const QString mode = c.mode;
        // Manual mode quits on the close click alone; interactive mode asks first and needs OK as
        // a second step. The driver has to exist before Run(), which returns only when the run is
        // over.
        WindowDriver driver(mode == "manual" ? QList<std::function<bool(Down_loading_show_new *)>>{closeQuitsAtOnce}
                            : mode == "interactive"
                                ? QList<std::function<bool(Down_loading_show_new *)>>{closeQuitsAtOnce, okInTheQuestion}
                                : QList<std::function<bool(Down_loading_show_new *)>>{});
        UpdaterRun run;
        EXPECT_EQ(Run(run, c.arguments), c.exitCode);
        // A step left over would mean that the window never came or the question never opened.
        EXPECT_TRUE(driver.Done());
        if (c.arguments.isEmpty()) {
            // The count includes the program's own name, so a run without arguments reports 1.
            EXPECT_EQ(output, Gbk("参数错误！个数：1") + "\n");
        } else {
            // The argument is echoed before it is judged: the row with seven fields prints it too,
            // although it ends with 1.
            EXPECT_TRUE(output.startsWith(Gbk("参数为:" + c.arguments[0]) + "\n"));
        }
        if (mode.isEmpty()) {
            EXPECT_EQ(run.Incremental(), nullptr);
            EXPECT_TRUE(server->requests().empty());
        } else if (mode == "automatic") {
            // The package applied without any window; the main program of field 7 started again.
            EXPECT_EQ(run.Incremental()->Window(), nullptr);
            EXPECT_TRUE(run.Incremental()->IsSuccess());
            // Field 7 names "Main42x.exe" for process id 42, but the program is started from the
            // program folder as "Main42x", without the ending.
            EXPECT_EQ(starts, QStringList{work.path() + "/" + program + " /autoStart"});
            EXPECT_TRUE(output.endsWith(Gbk("增量更新成功") + "\n"));
        } else {
            // Quit from the update window: exit 0 at once, no download, no reinstall.
            EXPECT_EQ(quits, QList<int>{0});
            EXPECT_TRUE(server->requests().empty());
            EXPECT_EQ(run.Reinstall(), nullptr);
            EXPECT_TRUE(boxes.isEmpty());
        }
    }
}

// Follows the fallback from end to end: start is clicked, the first package fails its MD5 check,
// the user is told, the update window goes, and the full setup is downloaded and started. The exit
// code is 0 because the reinstall succeeded.
TEST_F(UpdaterRunTest, AFailedUpdateAsksThenShowsTheReinstallProgress)
{
    table.Add(91, "VOQVR");  // the main program, which the start button ends
    WindowDriver driver({[](Down_loading_show_new *w) {
        QTest::mouseClick(w->WaitingPage()->StartButton(), Qt::LeftButton, {}, QPoint(2, 2));
        return true;
    }});
    UpdaterRun run;
    // The incremental package's MD5 is wrong: the first phase fails after the download.
    EXPECT_EQ(Run(run, {Argument("NO", QString(32, 'A'))}), 0);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(table.Terminated(), QList<qint64>{91});
    EXPECT_EQ(boxes, QStringList{"更新提示|VOQVR_Updater_1.1.7.6.exe：自动更新失败，重试。"});
    EXPECT_EQ(run.Incremental()->Window(), nullptr);  // deleted before the reinstall

    const QByteArray expected = Gbk("开启下载完整安装\n下载目录" + UpdatePackageDir() +
                                    QString::fromStdString(files[1].fileRelativePath) + "\n下载结束\n重新安装成功\n");
    // Only the tail is compared, since the argument echo and the first phase print before it.
    EXPECT_TRUE(output.endsWith(expected)) << output.constData();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts[0].endsWith("_zip/Setup /VERYSILENT")) << starts[0].toStdString();
    // One request for the full setup shows that it was fetched once and not retried.
    EXPECT_EQ(server->hits(Path(1)), 1);

    // The progress window faded in and stays; back hides it, the tray shows it.
    Down_loading_show *progress = run.Reinstall()->Window();
    ASSERT_NE(progress, nullptr);
    EXPECT_TRUE(progress->isVisible());
    const auto fades = progress->findChildren<QPropertyAnimation *>();
    ASSERT_EQ(fades.size(), 1);
    EXPECT_EQ(fades[0]->propertyName(), "windowOpacity");
    EXPECT_EQ(fades[0]->startValue().toDouble(), 0.0);
    EXPECT_EQ(fades[0]->endValue().toDouble(), 1.0);
    EXPECT_EQ(fades[0]->duration(), 1000);
    // The label holds rich text, so the number is looked for between the brackets of its tags.
    EXPECT_TRUE(progress->PercentLabel()->text().contains(">100%<"));
    QTest::mouseClick(progress->BackButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(progress->isVisible());
    // The slot is called directly, so the test needs no real system tray.
    progress->iconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(progress->isVisible());
}

// With two processes of the updater's name in the table the run returns 1 before the incremental
// phase is created, so nothing is requested and nothing is started.
TEST_F(UpdaterRunTest, ASecondCopyBesideARunningOneEndsAtOnce)
{
    table.Add(80, "VOQVR_Updater_1.1.7.6");
    table.Add(81, "VOQVR_Updater_1.1.7.6");
    UpdaterRun run;
    EXPECT_EQ(Run(run, {Argument("YES")}), 1);
    EXPECT_EQ(run.Incremental(), nullptr);
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(starts.isEmpty());
}

} // namespace
