// The older kit's framed windows: the fold animation of a sliding panel (its
// values, its reversal, one worker at a time, a panel deleted mid-fold), the
// drag by the title bar with the snap back below the screen's top edge, the
// title bar heights and the close buttons. The pause between fold steps is
// the test's own, so the runs take no time.
#include "support/MouseDrag.h"
#include "support/WaitUntil.h"
#include "support/Xdotool.h"
#include "support/XvfbDisplay.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/frames/PK_From.h"
#include "widgets/kit/frames/PK_From_A.h"
#include "widgets/kit/frames/QDialogtopbar.h"
#include "widgets/kit/frames/QDialogtopbar_A.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QThread>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

void VoqInitResources();

namespace {

class DemoFrame : public PK_From
{
public:
    DemoFrame(int type, QWidget *parent = nullptr) : PK_From(400, 300, parent, type) {}
    void reloadUi() override { ++reloads; }
    void showA() override { shown << "A"; }
    void showB() override { shown << "B"; }
    int reloads = 0;
    QStringList shown;
};

class DemoFrameA : public PK_From_A
{
public:
    DemoFrameA() : PK_From_A(400, 300, nullptr) {}
    void reloadUi() override { ++reloads; }
    int reloads = 0;
};

// What the worker reported: each value after a step, and on which thread.
struct FoldRecord {
    std::mutex lock;
    std::vector<int> values;
    std::set<std::thread::id> threads;
    std::vector<int> pauses;

    void Watch(PK_From &panel, QObject *context)
    {
        QObject::connect(
            &panel, &PK_From::changeform, context,
            [this, &panel] {
                std::lock_guard<std::mutex> guard(lock);
                values.push_back(panel.foldValue());
                threads.insert(std::this_thread::get_id());
            },
            Qt::DirectConnection);
    }
    std::vector<int> Values()
    {
        std::lock_guard<std::mutex> guard(lock);
        return values;
    }
};

const std::vector<int> kUnfolding = {14,  27,  39,  51,  62,  72,  82,  91,  100, 109, 117, 125, 132,
                                     139, 146, 152, 158, 164, 169, 174, 179, 184, 188, 192, 196, 200};
const std::vector<int> kFolding = {186, 173, 161, 149, 138, 128, 118, 109, 100, 91, 83, 75, 68,
                                   61,  54,  48,  42,  36,  31,  26,  21,  16,  12, 8,  4,  0};

class FoldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VoqInitResources();
        record.Watch(panel, &context);
        panel.setFoldSleep([this](int ms) {
            std::lock_guard<std::mutex> guard(record.lock);
            record.pauses.push_back(ms);
        });
    }
    bool Settled() { return WaitUntil([this] { return !panel.isFolding(); }); }
    void Unfold()
    {
        panel.toggleFold();
        ASSERT_TRUE(Settled());
        ASSERT_EQ(panel.foldValue(), 200);
        std::lock_guard<std::mutex> guard(record.lock);
        record.values.clear();
        record.threads.clear();
    }

    DemoFrame panel{2};
    QObject context;
    FoldRecord record;
};

TEST_F(FoldTest, UnfoldingFromZeroAndFoldingFromTheTopStepTheirValuesAndEndExactly)
{
    // One after the other: the second toggle folds what the first unfolded.
    struct Case {
        const char *name;
        std::vector<int> values;
    };
    const Case cases[] = {{"unfold from 0", kUnfolding}, {"fold from 200", kFolding}};
    for (const Case &c : cases) {
        {
            std::lock_guard<std::mutex> guard(record.lock);
            record.values.clear();
            record.threads.clear();
        }
        panel.toggleFold();
        ASSERT_TRUE(Settled()) << c.name;
        EXPECT_EQ(record.Values(), c.values) << c.name;
        EXPECT_EQ(record.threads.size(), 1u) << c.name;
        EXPECT_EQ(panel.foldValue(), c.values.back()) << c.name;
    }
    std::lock_guard<std::mutex> guard(record.lock);
    EXPECT_EQ(std::set<int>(record.pauses.begin(), record.pauses.end()), std::set<int>{20});
}

TEST_F(FoldTest, AToggleWhileUnfoldingTurnsTheSameWorkerBack)
{
    bool turned = false;
    panel.setFoldSleep([&](int) {
        if (!turned && panel.foldValue() == 100) {
            turned = true;
            panel.toggleFold();  // as the GUI would, while the worker runs
        }
    });
    panel.toggleFold();
    ASSERT_TRUE(Settled());
    std::vector<int> expected(kUnfolding.begin(), kUnfolding.begin() + 9);  // ... 91, 100
    expected.insert(expected.end(), kFolding.begin() + 9, kFolding.end());  // 91, 83, ... 0
    EXPECT_EQ(record.Values(), expected);
    EXPECT_EQ(record.threads.size(), 1u) << "no second worker";
    EXPECT_EQ(panel.foldValue(), 0);
}

// Toggles that come while the worker runs (here held in its first pause)
// only turn it: one worker does the whole way.
TEST_F(FoldTest, QuickTogglesDuringAFoldStartNoSecondWorker)
{
    std::mutex gate;
    std::condition_variable changed;
    bool paused = false;
    bool released = false;
    panel.setFoldSleep([&](int) {
        std::unique_lock<std::mutex> guard(gate);
        paused = true;
        changed.notify_all();
        changed.wait(guard, [&] { return released; });
    });
    panel.toggleFold();
    {
        std::unique_lock<std::mutex> guard(gate);
        changed.wait(guard, [&] { return paused; });
    }
    panel.toggleFold();
    panel.toggleFold();
    panel.toggleFold();  // three more: folding in the end
    {
        std::lock_guard<std::mutex> guard(gate);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(record.Values(), std::vector<int>({14, 10, 6, 2, 0}));
    EXPECT_EQ(record.threads.size(), 1u);
    EXPECT_EQ(panel.foldValue(), 0);
}

TEST_F(FoldTest, SetUnfoldedAloneMovesNothingAndCloseFoldsTheOpenPanel)
{
    panel.setUnfolded(true);
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.isFolding());
    EXPECT_EQ(panel.foldValue(), 0);
    EXPECT_TRUE(record.Values().empty());

    panel.setUnfolded(false);
    ASSERT_NO_FATAL_FAILURE(Unfold());
    panel.show();
    panel.titleBar()->closeButton()->emitClicked();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(record.Values(), kFolding);
    EXPECT_TRUE(panel.isVisible()) << "a panel's close button folds it, it does not close it";
}

// A panel's parent reads the value on its own thread, one call a step.
class SlidingHost : public QWidget
{
    Q_OBJECT

public:
    QList<int> seen;
    QList<bool> onGuiThread;
    PK_From *panel = nullptr;

public slots:
    void m_FTPlistREF()
    {
        seen << panel->foldValue();
        onGuiThread << (QThread::currentThread() == thread());
    }
};

TEST(FoldedPanel, TheParentsSlotGetsEveryStepOnItsOwnThread)
{
    VoqInitResources();
    SlidingHost host;
    auto *panel = new DemoFrame(2, &host);
    host.panel = panel;
    panel->setFoldSleep([](int) {});
    panel->toggleFold();
    ASSERT_TRUE(WaitUntil([&] { return !panel->isFolding() && host.seen.size() == 26; }));
    EXPECT_EQ(host.seen.last(), 200);
    EXPECT_FALSE(host.onGuiThread.contains(false));
}

TEST(FoldedPanel, APanelDeletedMidFoldEmitsNothingMore)
{
    VoqInitResources();
    std::mutex lock;
    std::condition_variable changed;
    bool paused = false;
    bool released = false;
    auto token = std::make_shared<int>(0);  // lives as long as the worker's copy of the pause
    std::weak_ptr<int> watch = token;
    auto *panel = new DemoFrame(2);
    int emissions = 0;
    QObject context;
    QObject::connect(panel, &PK_From::changeform, &context, [&] { ++emissions; }, Qt::DirectConnection);
    panel->setFoldSleep([&, token](int) {
        std::unique_lock<std::mutex> guard(lock);
        paused = true;
        changed.notify_all();
        changed.wait(guard, [&] { return released; });
    });
    token.reset();
    panel->toggleFold();
    {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait(guard, [&] { return paused; });
    }
    delete panel;
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
    }
    changed.notify_all();
    ASSERT_TRUE(WaitUntil([&] { return watch.expired(); })) << "the worker ended";
    EXPECT_EQ(emissions, 1);
}

TEST(FramedWindows, ATypeOneWindowFollowsItsBarAndSnapsBackBelowTheTopEdgeAPanelStays)
{
    VoqInitResources();
    struct Case {
        const char *name;
        int type;  // 0: PK_From_A
        QPoint to;
        QPoint ends;
    };
    const Case cases[] = {
        {"type 1 down and right", 1, QPoint(160, 210), QPoint(150, 200)},
        {"type 1 above the top", 1, QPoint(160, -30), QPoint(150, 0)},
        {"type 2", 2, QPoint(160, -30), QPoint(100, 100)},
        {"PK_From_A down", 0, QPoint(160, 210), QPoint(150, 200)},
        {"PK_From_A above the top", 0, QPoint(160, -30), QPoint(150, 0)},
    };
    for (const Case &c : cases) {
        std::unique_ptr<QWidget> window;
        QWidget *bar = nullptr;
        if (c.type == 0) {
            auto *frame = new DemoFrameA();
            bar = frame->titleBar();
            window.reset(frame);
        } else {
            auto *frame = new DemoFrame(c.type);
            bar = frame->titleBar();
            window.reset(frame);
        }
        window->move(100, 100);
        window->show();
        // Pressed 10 px into the window: released at y = -30 its top is at -40.
        MouseDrag(bar, QPoint(110, 110), c.to);
        EXPECT_EQ(window->pos(), c.ends) << c.name;
    }
}

TEST(FramedWindows, TheBarIsThirtyHighAtFirstAndTakesItsFramesHeightOnResize)
{
    VoqInitResources();
    DemoFrame frame(1);
    DemoFrameA frameA;
    EXPECT_EQ(frame.titleBar()->size(), QSize(400, 30));
    EXPECT_EQ(frameA.titleBar()->size(), QSize(400, 30));
    frame.resizeFrame(500, 320);
    frameA.resizeFrame(500, 320);
    EXPECT_EQ(frame.titleBar()->size(), QSize(500, 23));
    EXPECT_EQ(frameA.titleBar()->size(), QSize(500, 35));
    EXPECT_EQ(frame.size(), QSize(500, 320));
    EXPECT_FALSE(frame.mask().contains(QPoint(0, 0))) << "rounded corner";
    EXPECT_TRUE(frame.mask().contains(QPoint(250, 160)));
    EXPECT_EQ(frame.windowTitle(), "Corlith");
    EXPECT_TRUE(frame.testAttribute(Qt::WA_ShowModal));
    EXPECT_TRUE(frame.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(FramedWindows, CloseButtonsCloseTheWindowAndThePanelsViewButtonsReachItsSlots)
{
    VoqInitResources();
    DemoFrame frame(1);
    frame.setTitle(QString::fromUtf8("标题"));
    EXPECT_EQ(frame.titleBar()->titleLabel()->text(), QString::fromUtf8("标题"));
    EXPECT_EQ(frame.titleBar()->closeButton()->toolTip(), QString::fromUtf8("关闭"));
    EXPECT_EQ(frame.titleBar()->button(2), nullptr);
    frame.show();
    frame.titleBar()->closeButton()->emitClicked();
    EXPECT_FALSE(frame.isVisible());

    DemoFrame panel(2);
    panel.titleBar()->button(2)->emitClicked();
    panel.titleBar()->button(3)->emitClicked();
    EXPECT_EQ(panel.shown, QStringList({"A", "B"}));

    DemoFrameA frameA;
    frameA.setTitle(QString::fromUtf8("不显示"));
    EXPECT_TRUE(frameA.titleBar()->titleLabel()->isHidden());
    EXPECT_EQ(frameA.titleBar()->closeButton()->toolTip(), QString::fromUtf8("关闭"));
    int closes = 0;
    QObject::connect(&frameA, &PK_From_A::signalclose, [&] { ++closes; });
    frameA.show();
    frameA.titleBar()->closeButton()->emitClicked();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(frameA.isVisible());
}

// Both frames as a person sees them: the title band and the pale body come
// from the window's picture through the transparent bar and content area.
// With VOQ_SHOTS_DIR set (a run under Xvfb) each is saved there.
TEST(FramedWindows, BothFramesShowTheirPictureThroughTheBarAndTheContent)
{
    VoqInitResources();
    DemoFrame frame(1);
    frame.setTitle(QString::fromUtf8("旧版框架窗口"));
    DemoFrameA frameA;
    const QString shots = qEnvironmentVariable("VOQ_SHOTS_DIR");
    struct Case {
        const char *file;
        QWidget *window;
    };
    for (const Case &c : {Case{"pk_from.png", &frame}, Case{"pk_from_a.png", &frameA}}) {
        c.window->show();
        const QImage shown = c.window->grab().toImage();
        EXPECT_EQ(QColor(shown.pixel(200, 5)), QColor(226, 243, 249)) << c.file << ": the title band";
        EXPECT_EQ(QColor(shown.pixel(200, 150)), QColor(250, 251, 252)) << c.file << ": the body";
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            EXPECT_TRUE(shown.save(shots + "/" + c.file));
        }
    }
}

// A real window dragged by the real X pointer: this program runs once more
// on a private X display as the window's owner (the child case below), and
// xdotool presses on its title bar, drags it above the screen's top edge and
// releases it there.
TEST(RealWindowDrag, ATypeOneFrameDraggedAboveTheScreenComesBackToTheTopEdge)
{
    if (qEnvironmentVariableIsSet("VOQ_DRAG_CHILD"))
        GTEST_SKIP() << "the child runs only the window's side";
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "xdotool is not installed (tools/setup.sh installs it)";
    XvfbDisplay display;
    if (!display.isInstalled())
        GTEST_SKIP() << display.whyNot().toStdString();
    ASSERT_TRUE(display.isRunning()) << display.whyNot().toStdString();
    QProcess owner;
    StartChildOnDisplay(owner, display, "VOQ_DRAG_CHILD", "RealWindowDrag.ChildShowsTheFrame");
    ASSERT_TRUE(owner.waitForStarted());
    const QString window = XdotoolFindWindow("^drag-me$");
    ASSERT_FALSE(window.isEmpty()) << "the frame did not show";
    ASSERT_EQ(XdotoolWindowGeometry(window).topLeft(), QPoint(100, 100));

    // Pressed 60 px in and 12 px down its bar, dragged to the screen's top row.
    RunXdotool({"mousemove", "--sync", "160", "112", "mousedown", "1"});
    // (A --sync move to where the pointer already is would wait for a motion that never comes.)
    for (int x : {190, 220, 260})
        RunXdotool({"mousemove", "--sync", QString::number(x), QString::number(112 - (x - 160) * 112 / 100)});
    // The owner moves its window from its own event loop: look until it has.
    const QPoint held =
        XdotoolWaitForGeometry(window, [](const QRect &at) { return at.topLeft() == QPoint(200, -12); }).topLeft();
    EXPECT_EQ(held, QPoint(200, -12)) << "held above the screen";
    RunXdotool({"mouseup", "1"});
    ASSERT_TRUE(owner.waitForFinished(kOtherProcessBoundMs));
    EXPECT_EQ(owner.exitCode(), 0) << "the owner saw its window at (200, 0) after the release";
}

// The window's side of the test above, run only in the child.
TEST(RealWindowDrag, ChildShowsTheFrame)
{
    if (!qEnvironmentVariableIsSet("VOQ_DRAG_CHILD"))
        GTEST_SKIP() << "run by RealWindowDrag.ATypeOneFrameDraggedAboveTheScreenComesBackToTheTopEdge";
    VoqInitResources();
    DemoFrame frame(1);
    frame.setWindowTitle("drag-me");
    frame.move(100, 100);
    frame.show();
    EXPECT_TRUE(WaitUntil([&] { return frame.pos() == QPoint(200, 0); }, kOtherProcessBoundMs)) << frame.pos().y();
}

} // namespace

#include "FramedWindowsTest.moc"
