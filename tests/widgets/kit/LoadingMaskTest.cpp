#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/loading/UiLoadingMask.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QEvent>
#include <QLabel>
#include <QMovie>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

void VoqInitResources();

namespace {

class LoadingMaskTest : public ::testing::Test
{
protected:
    void SetUp() override { VoqInitResources(); }
    QWidget window;
};

// Counts the paints of a widget.
class Paints : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

// The veil is shown at once and painted a frame of the screen later: a load
// that ends before that never paints it, nor what lies beneath it again; a
// longer one shows it, and its end repaints what was beneath.
TEST_F(LoadingMaskTest, AVeilTakenAwayBeforeItsFirstFrameRepaintsNothing)
{
    window.resize(300, 200);
    auto *beneath = new QLabel(QStringLiteral("a page"), &window);
    beneath->setGeometry(0, 0, 300, 200);
    UiLoadingMask mask(&window);
    mask.setGeometry(0, 0, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    Paints underneath;
    Paints veil;
    beneath->installEventFilter(&underneath);
    mask.installEventFilter(&veil);
    struct Case
    {
        const char *name;
        int heldMs;  // between the veil's on and off
        bool painted;
    } cases[] = {
        {"a quick load", 0, false},
        {"a slow load", 120, true},
        {"a quick load again", 0, false},
    };
    for (const Case &c : cases) {
        underneath.count = 0;
        veil.count = 0;
        mask.slot_turn_on_mask(true);
        EXPECT_FALSE(mask.isHidden()) << c.name << ": shown at once";
        if (c.heldMs > 0)
            QTest::qWait(c.heldMs);
        EXPECT_EQ(veil.count > 0, c.painted) << c.name;
        mask.slot_turn_on_mask(false);
        EXPECT_TRUE(mask.isHidden()) << c.name;
        QTest::qWait(80);
        EXPECT_EQ(underneath.count > 0, c.painted) << c.name << ": what was beneath painted again";
        EXPECT_EQ(veil.count > 0, c.painted) << c.name;
    }
}

TEST_F(LoadingMaskTest, AnErrorKeepsItsCloseButtonThroughTheNextBusyMask)
{
    UiLoadingMask mask(&window);
    EXPECT_TRUE(mask.isHidden());
    EXPECT_TRUE(mask.movie()->isValid());
    EXPECT_EQ(mask.movie()->frameCount(), 12) << "our own animation: twelve frames";
    EXPECT_TRUE(mask.closeButton()->isHidden());

    mask.slot_turn_on_mask_error();
    EXPECT_EQ(mask.textLabel()->text(), QString::fromUtf8("内部错误。"));
    EXPECT_FALSE(mask.closeButton()->isHidden());
    EXPECT_TRUE(mask.isHidden()) << "an error on a hidden mask shows nothing";

    mask.slot_turn_on_mask(true);
    EXPECT_FALSE(mask.isHidden());
    EXPECT_EQ(mask.textLabel()->text(), "loading...");
    EXPECT_EQ(mask.movie()->state(), QMovie::Running);
    EXPECT_FALSE(mask.closeButton()->isHidden()) << "the busy mask leaves the close button as it was";

    QTest::mouseClick(mask.closeButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(mask.closeButton()->isHidden());
    EXPECT_TRUE(mask.isHidden());
    EXPECT_EQ(mask.movie()->state(), QMovie::NotRunning);

    mask.slot_turn_on_mask(true, QString::fromUtf8("请稍候"));
    mask.slot_turn_on_mask_error(QString::fromUtf8("获取数据失败"));
    EXPECT_FALSE(mask.isHidden());
    EXPECT_EQ(mask.movie()->state(), QMovie::NotRunning);
    EXPECT_EQ(mask.textLabel()->text(), QString::fromUtf8("获取数据失败"));
}

TEST_F(LoadingMaskTest, LoadsAreCountedById)
{
    UiLoadingMask mask(&window);
    mask.slot_show_load(7);
    mask.slot_show_load(7);
    EXPECT_EQ(mask.textLabel()->text(), QString::fromUtf8("2个skp文件正在下载中"));
    EXPECT_FALSE(mask.isHidden());
    mask.slot_done_load(99);
    EXPECT_EQ(mask.textLabel()->text(), QString::fromUtf8("2个skp文件正在下载中..."));
    EXPECT_FALSE(mask.isHidden());
    mask.slot_done_load(7);
    EXPECT_TRUE(mask.isHidden()) << "one done removes every entry of the id";
    EXPECT_EQ(mask.movie()->state(), QMovie::NotRunning);
    mask.slot_show_load(1);
    mask.slot_done_load(2);
    mask.slot_done_load(1);
    mask.slot_done_load(3);
    EXPECT_TRUE(mask.isHidden());
}

TEST_F(LoadingMaskTest, NoResultPictureKeepsItsSize)
{
    window.resize(50, 40);
    Ui_ShowNoResult small(&window);
    Ui_ShowNoResult counted(3, 4, &window);
    for (Ui_ShowNoResult *label : {&small, &counted}) {
        EXPECT_EQ(label->size(), QSize(242, 202));
        EXPECT_EQ(label->minimumSize(), QSize(242, 202));
        EXPECT_FALSE(Shown(label).isNull());
    }
}

// The hub drives the registered mask, from any thread; without one it is idle.
class HubMaskTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        hub->Init();
    }
    UiDriverManager *hub = nullptr;
};

TEST_F(HubMaskTest, StartAndCloseFromAWorkerReachTheMask)
{
    hub->Slot_api_start_loading();  // no mask registered: nothing happens
    hub->Slot_api_close_loading();
    QWidget window;
    {
        UiLoadingMask mask(&window);
        EXPECT_EQ(hub->GetUi(UiDriverManager::UiLoadingMask), &mask);
        mask.slot_turn_on_mask(true, "x");
        mask.slot_turn_on_mask(false);
        std::thread([] { UiDriverManager::ApiStartLoading(); }).join();
        EXPECT_TRUE(mask.isHidden()) << "the request reaches the GUI thread queued";
        QCoreApplication::processEvents();
        EXPECT_FALSE(mask.isHidden());
        EXPECT_EQ(mask.textLabel()->text(), "loading...");
        std::thread([] { UiDriverManager::ApiCloseLoading(); }).join();
        QCoreApplication::processEvents();
        EXPECT_TRUE(mask.isHidden());
    }
    EXPECT_EQ(hub->GetUi(UiDriverManager::UiLoadingMask), nullptr) << "a destroyed mask is forgotten";
    UiDriverManager::ApiStartLoading();
    QCoreApplication::processEvents();
}

TEST_F(HubMaskTest, OneOverlapCountWhicheverWayALoadEnds)
{
    QWidget window;
    UiLoadingMask mask(&window);
    // s: a load starts; c: it closes; f: it finishes with a summary (code 0);
    // e: it finishes with an error (its text stays on the mask).
    const struct
    {
        const char *steps;
        bool shown;
    } cases[] = {
        {"sfsc", false},  // a summary, then a whole start and close
        {"ssf", true},    // one load still runs
        {"ssfc", false},
        {"sscf", false},
        {"sfc", false},   // an end too many leaves the count at 0
        {"fs", true},
        {"fsc", false},
        {"se", true},     // the error text stays until its close button
        {"sesc", false},  // a failed load is over: the next one alone holds the mask
        {"ssec", false},
        {"sse", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.steps);
        // Ends without loads leave the count at 0 whatever came before.
        for (int i = 0; i < 20; ++i)
            hub->Slot_api_close_loading();
        ASSERT_TRUE(mask.isHidden());
        for (const char *step = c.steps; *step; ++step) {
            switch (*step) {
            case 's': hub->Slot_api_start_loading(); break;
            case 'c': hub->Slot_api_close_loading(); break;
            case 'f': hub->Slot_api_finish_loading({{"code", "0"}}); break;
            case 'e': hub->Slot_api_finish_loading({{"code", "-1"}}); break;
            }
        }
        EXPECT_EQ(!mask.isHidden(), c.shown);
        mask.slot_click_btn_error_close();
    }
}

} // namespace
