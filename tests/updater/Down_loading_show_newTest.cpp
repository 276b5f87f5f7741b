// The update window, offscreen: the release notes as the main program leaves
// them, the progress bubble, dragging, and its buttons: start, close with the
// quit question in the interactive mode, close at once in the manual mode.

#include "updater/windows/Down_loading_show_new.h"
#include "updater/windows/Down_loading_show_msg_box.h"
#include "updater/windows/Down_loading_show_updating.h"
#include "updater/windows/Down_loading_show_updating_slider.h"
#include "updater/windows/Down_loading_show_waiting.h"
#include "updater/windows/Down_loading_show_waiting_detail.h"
#include "platform/ProcessTable.h"
#include "support/ScreenBlendingAnswer.h"
#include "support/TempHome.h"
#include "support/TestFiles.h"
#include "tests/updater/UpdaterFixture.h"
#include "tests/updater/UpdaterTestSupport.h"
#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace updatertest;

namespace {

// Gives each test its own home folder and its own process table, so neither notes files nor the
// processes a test adds carry over to the next one.
class UpdateWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UsePictures();
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs without a
        // usable home.
        ASSERT_TRUE(home.isValid());
    }

    // The notes are stored as GBK bytes. The first line is the version and the lines after it are
    // the notes.
    void WriteNotes(const QString &text) { WriteBytes(home.path() + "/VOQVR_Data/v", Gbk(text)); }

    TempHome home;
    FakeProcessTable table;
    // Declared after the table it points to: members are destroyed in reverse order, so the table
    // outlives its use.
    UseProcessTable useTable{&table};
};

TEST_F(UpdateWindowTest, ReleaseNotesFillTheWaitingPage)
{
    // An ideograph counts as 2, so 20 of them are 40 wide, over the limit of 36. The line is cut
    // to 18 ideographs (18 * 2 = 36) and "..." is added.
    const QString wide = QString(20, QChar(0x4E2D));  // 20 ideographs: width 40
    const struct
    {
        const char *label;
        bool file;
        QString notes;
        QString version;
        // The page has three numbered note lines, and a number without a note stays as a bare
        // "3.". With four notes the fourth fits only in the detail panel, which is when the
        // more-detail button appears; two notes leave it hidden.
        QStringList lines;
        bool moreDetail;
        QStringList detail;
    } cases[] = {
        {"no notes file", false, "", "已检测到最新版本V3.0", {"1.", "2.", "3."}, false, {}},
        {"one line", true, "V1.1.7.7", "已检测到最新版本V1.1.7.7", {"1.", "2.", "3."}, false, {}},
        {"five lines", true, "V1.1.7.7\n修正下载\n更快的场景库\n新的材质中心\n托盘提示",
         "已检测到最新版本V1.1.7.7", {"1.修正下载", "2.更快的场景库", "3.新的材质中心"}, true,
         {"· 修正下载", "· 更快的场景库", "· 新的材质中心", "· 托盘提示"}},
        {"a line wider than 36", true, "V2\r\n" + wide + "\r\nshort", "已检测到最新版本V2",
         {"1." + wide.left(18) + "...", "2.short", "3."}, false, {"· " + wide.left(18) + "...", "· short"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The rows share one home, so the notes of the row before must go before this row decides
        // whether it has a file.
        QFile::remove(home.path() + "/VOQVR_Data/v");
        if (c.file)
            WriteNotes(c.notes);
        Down_loading_show_new window(false);
        window.LoadReleaseNotes();
        Down_loading_show_waiting *page = window.WaitingPage();
        EXPECT_EQ(page->VersionLine()->text(), c.version);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(page->NoteLine(i)->text(), c.lines.at(i)) << i;
        // The window is never shown in this test, so isHidden() is asked: it tells whether the
        // button itself was hidden, whatever its parent's state.
        EXPECT_EQ(page->MoreDetailButton()->isHidden(), !c.moreDetail);
        const QString shown = page->DetailPanel()->TextBox()->toPlainText();
        // Splitting an empty text gives a list with one empty string, not an empty list, so the
        // empty panel is handled apart to match {}.
        EXPECT_EQ(shown.isEmpty() ? QStringList() : shown.split('\n'), c.detail);

        // The more-detail button opens and closes the panel.
        EXPECT_TRUE(page->DetailPanel()->isHidden());
        // The click is sent straight to the button, so the panel opens and closes also in the rows
        // where the button is hidden.
        QTest::mouseClick(page->MoreDetailButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_FALSE(page->DetailPanel()->isHidden());
        QTest::mouseClick(page->MoreDetailButton(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_TRUE(page->DetailPanel()->isHidden());
    }
}

TEST_F(UpdateWindowTest, ProgressMovesTheBubble)
{
    Down_loading_show_new window(false);
    Down_loading_show_updating *page = window.UpdatingPage();
    const struct
    {
        int percent;
        int x;
    } cases[] = {{0, 15}, {50, 225}, {100, 435}, {33, 153}};
    for (const auto &c : cases) {
        window.SetProgress(c.percent);
        EXPECT_EQ(page->Bar()->value(), c.percent);
        EXPECT_EQ(page->Bubble()->Text(), QString("%1%").arg(c.percent));
        EXPECT_EQ(page->Bubble()->pos(), QPoint(c.x, 224));
    }
}

TEST_F(UpdateWindowTest, ADragEndingAboveTheScreenSnapsBackToTheTop)
{
    Down_loading_show_new window(false);
    window.move(300, 300);
    window.show();
    // The offsets below rest on this position, so the test stops here if the platform put the
    // window elsewhere.
    ASSERT_EQ(window.pos(), QPoint(300, 300));
    // The pointer is (20, 10) inside the window when pressed. Each move subtracts that from the
    // new pointer position: (420, 110) gives (400, 100) and (370, -90) gives (350, -100).
    Mouse(&window, QEvent::MouseButtonPress, QPoint(320, 310));
    Mouse(&window, QEvent::MouseMove, QPoint(420, 110));
    EXPECT_EQ(window.pos(), QPoint(400, 100));
    Mouse(&window, QEvent::MouseMove, QPoint(370, -90));
    EXPECT_EQ(window.pos(), QPoint(350, -100));
    Mouse(&window, QEvent::MouseButtonRelease, QPoint(370, -90));
    // The snap comes with the release, not during the drag, and changes y alone.
    EXPECT_EQ(window.pos(), QPoint(350, 0));
    // Without a press, moving does nothing.
    Mouse(&window, QEvent::MouseMove, QPoint(10, 10));
    EXPECT_EQ(window.pos(), QPoint(350, 0));
}

TEST_F(UpdateWindowTest, StartEndsTheFirstRunningMainProgramAndBeginsTheDownload)
{
    // Two processes carry the exact name and one differs in case. Just the first match, 70, may be
    // ended; 71 and 72 go on running.
    table.Add(70, "VOQVR");
    table.Add(71, "VOQVR");
    table.Add(72, "voqvr");
    Down_loading_show_new window(false);
    // The address and MD5 are handed over before the click, since the start button's signal
    // carries them on unchanged.
    window.SetDownloadArgs("http://h/p.zip", "ABC");
    QList<QStringList> begin;
    // Sender and receiver live in the same thread, so the slot runs during the click and the list
    // is filled when mouseClick() returns.
    QObject::connect(&window, &Down_loading_show_new::signal_begin_downloading, &window,
                     [&begin](const QString &url, const QString &md5) { begin << QStringList{url, md5}; });
    EXPECT_EQ(window.Page(), 0);
    EXPECT_FALSE(window.WaitingPage()->isHidden());
    QTest::mouseClick(window.WaitingPage()->StartButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(table.Terminated(), QList<qint64>{70});
    // Stops the test before begin[0] is read from a list that may be empty.
    ASSERT_EQ(begin.size(), 1);
    EXPECT_EQ(begin[0], (QStringList{"http://h/p.zip", "ABC"}));
    EXPECT_EQ(window.Page(), 1);
    EXPECT_TRUE(window.WaitingPage()->isHidden());
    EXPECT_FALSE(window.UpdatingPage()->isHidden());
}

TEST_F(UpdateWindowTest, CloseAsksInTheInteractiveModeAndQuitsAtOnceInTheManualMode)
{
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "interactive");
        Down_loading_show_new window(manual);
        QList<int> quits;
        // Replaces the real quit, so the test process goes on and can read the exit code that was
        // asked for.
        window.SetQuitter([&quits](int code) { quits << code; });
        window.show();
        // Both pages' close buttons must act alike. The updating page is not the current one, but
        // a click sent to its button still arrives.
        for (My_button *close : {window.WaitingPage()->CloseButton(), window.UpdatingPage()->CloseButton()}) {
            quits.clear();
            QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(2, 2));
            if (manual) {
                EXPECT_EQ(quits, QList<int>{0});
                EXPECT_TRUE(window.QuitBox()->isHidden());
                // The manual mode has no question, so the steps below do not apply to it.
                continue;
            }
            // The question; its cancel and close buttons hide it and nothing ends.
            EXPECT_FALSE(window.QuitBox()->isHidden());
            QTest::mouseClick(window.QuitBox()->CancelButton(), Qt::LeftButton, {}, QPoint(2, 2));
            EXPECT_TRUE(window.QuitBox()->isHidden());
            QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseClick(window.QuitBox()->CloseButton(), Qt::LeftButton, {}, QPoint(2, 2));
            EXPECT_TRUE(window.QuitBox()->isHidden());
            EXPECT_TRUE(quits.isEmpty());
            // OK ends the updater with 0.
            QTest::mouseClick(close, Qt::LeftButton, {}, QPoint(2, 2));
            QTest::mouseClick(window.QuitBox()->OkButton(), Qt::LeftButton, {}, QPoint(2, 2));
            EXPECT_EQ(quits, QList<int>{0});
            // The tray icon must be gone by the time the quitter is called, or soon after it,
            // within the same click.
            EXPECT_FALSE(window.TrayIcon()->isVisible());
            // The replaced quitter returns and the window lives on, so what OK changed is put back
            // before the second close button is tried.
            window.TrayIcon()->show();
            window.show();
            window.QuitBox()->hide();
        }
    }
}

TEST_F(UpdateWindowTest, ATrayClickShowsTheWindowAgain)
{
    Down_loading_show_new window(false);
    window.hide();
    // A context click must leave the window hidden; just the plain click brings it back.
    window.iconActivated(QSystemTrayIcon::Context);
    EXPECT_FALSE(window.isVisible());
    window.iconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(488, 328));
    EXPECT_EQ(window.windowTitle(), "Nimbrel更新程序");
}

TEST_F(UpdateWindowTest, ButtonsAndPanelsTakeTheSizesOfTheirPictures)
{
    // Nothing is shown first, so sizes and positions must already be set when the constructor
    // returns.
    Down_loading_show_new window(false);
    Down_loading_show_waiting *waiting = window.WaitingPage();
    const struct
    {
        const char *label;
        QWidget *widget;
        QSize size;
    } cases[] = {
        {"close", waiting->CloseButton(), {12, 12}},
        {"start", waiting->StartButton(), {162, 51}},
        {"more detail", waiting->MoreDetailButton(), {70, 20}},
        {"detail panel", waiting->DetailPanel(), {359, 125}},
        {"bubble", window.UpdatingPage()->Bubble(), {29, 26}},
        {"bar", window.UpdatingPage()->Bar(), {420, 10}},
        {"quit box OK", window.QuitBox()->OkButton(), {56, 22}},
        {"quit box cancel", window.QuitBox()->CancelButton(), {56, 22}},
        {"quit box close", window.QuitBox()->CloseButton(), {8, 8}},
        {"waiting page", waiting, {480, 320}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.widget->size(), c.size) << c.label;
    EXPECT_EQ(waiting->MoreDetailButton()->pos(), QPoint(204, 139));
    EXPECT_EQ(waiting->DetailPanel()->pos(), QPoint(67, 11));
    EXPECT_EQ(window.QuitBox()->OkButton()->pos(), QPoint(229, 129));
    EXPECT_EQ(window.QuitBox()->CancelButton()->pos(), QPoint(165, 129));
    EXPECT_FALSE(window.windowIcon().isNull());
}

// Where the screen blends translucent windows the update window is its whole
// picture, 488 x 328 with the panel's shadow; where it cannot it is the
// opaque 480 x 320 panel within it, its rounded corners cut from the window.
TEST_F(UpdateWindowTest, ThePicturesShadowIsThereOnlyWhereTheScreenBlends)
{
    const QImage picture = QImage(":/images/bg_downloading.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(picture.size(), QSize(488, 328));
    const struct
    {
        bool blends;
        QSize size;
        // How far the opaque panel lies inside the picture on each side: 480 + 2 * 4 = 488 and 320
        // + 2 * 4 = 328.
        int inset;
    } cases[] = {{true, {488, 328}, 0}, {false, {480, 320}, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blends);
        // Set before the window is built, because size, attribute and mask are checked right after
        // construction.
        ScreenBlendingAnswer answer(c.blends);
        Down_loading_show_new window(false);
        EXPECT_EQ(window.isShadowed(), c.blends);
        EXPECT_EQ(window.size(), c.size);
        EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), c.blends);
        const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // A point of the panel beside the top band, left of the pages.
        const QPoint inside(20, 60);
        // The same spot of the panel in both forms: without the shadow, window point (20, 60) is
        // picture point (24, 64).
        EXPECT_EQ(shown.pixel(inside), picture.pixel(inside + QPoint(c.inset, c.inset)));
        const QRegion mask = window.mask();
        // An empty region means that no mask is set, as the translucent window needs none.
        EXPECT_EQ(mask.isEmpty(), c.blends);
        if (!c.blends) {
            // The corner itself is cut off, while (6, 6) is already within the rounding and the
            // middle of the top edge is kept.
            EXPECT_FALSE(mask.contains(QPoint(0, 0)));
            EXPECT_TRUE(mask.contains(QPoint(6, 6)));
            EXPECT_TRUE(mask.contains(QPoint(240, 0)));
        }
    }
}

} // namespace
