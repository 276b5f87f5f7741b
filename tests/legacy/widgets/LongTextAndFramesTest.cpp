// The long text box (link, label and popup) and the titled popup frames,
// as real widgets offscreen.
#include "tools/layout-check/LayoutCheck.h"
#include "legacy/widgets/Ui_BarWidgetFrame.h"
#include "legacy/widgets/Ui_DetailImageBrowser.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"
#include "legacy/widgets/Ui_LongTxtEditer_Detail.h"
#include "support/WebPageScript.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTextEdit>
#include <QUrl>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// A frame whose OK hook records whether the frame was already hidden.
class RecordingFrame : public Ui_BarWidgetFrame
{
public:
    RecordingFrame(int w, int h) : Ui_BarWidgetFrame(w, h, "标题", ":images/voq/tasks/popup/", nullptr) {}
    int oks = 0;
    // Starts false, so a hook that never ran cannot pass for one that ran after hiding.
    bool hiddenAtOk = false;

protected:
    void OnOk() override
    {
        ++oks;
        // Read inside the hook, because after the slot returns the frame is hidden in either
        // order.
        hiddenAtOk = isHidden();
    }
};

TEST(LongTxtEditer, LinkAndLabelFollowTheTextTheMaximumAndTheMode)
{
    const QString ten = QString("一二三四五六七八九十");
    // The box is made with a maximum of 10. Twelve characters are cut to the first 7 plus three
    // dots, which makes 10 again. The text with many blanks has 17 characters as given but 7 once
    // simplified, and gets neither dots nor link.
    const struct
    {
        const char *name;
        bool readOnly;
        QString text;
        bool linkShown;
        QString link;
        QString label;
    } cases[] = {
        {"read only, shorter than the maximum", true, "短文本", false, "详情>>", "短文本"},
        {"read only, longer", true, ten + "十一", true, "详情>>", "一二三四五六七..."},
        {"edit mode, shorter", false, "短文本", true, "编辑>>", "短文本"},
        {"exactly the maximum is whole", true, ten, true, "详情>>", ten},
        {"blanks push it over: cut, yet no link", true, "  a   b  c   d   ", false, "详情>>", "a b c d"},
        {"blanks inside are simplified", false, "a\n\nb", true, "编辑>>", "a b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Ui_LongTxtEditer editor(nullptr, "相册介绍-详情:", 300, 60, 10);
        // The texts are given without the arrows; the box appends ">>" when it shows the one for
        // its mode.
        editor.SetLinkTexts("编辑", "详情");
        editor.SetReadOnly(c.readOnly);
        editor.SetText(c.text);
        // In edit mode the link shows for a text of any length, as it is the way to the editor. In
        // read-only mode it shows only when the label leaves something out.
        EXPECT_EQ(!editor.Link()->isHidden(), c.linkShown);
        EXPECT_EQ(editor.Link()->plainText(), c.link);
        EXPECT_EQ(editor.TextLabel()->text(), c.label);
        // Text() returns what was set, blanks and line breaks included; simplifying and cutting
        // concern the label alone.
        EXPECT_EQ(editor.Text(), c.text);
        // A read-only popup has nothing to save, so its OK is hidden.
        EXPECT_EQ(editor.Popup()->OkButton()->isHidden(), c.readOnly);
        // The text has the box's width but for the link's column when it shows.
        const int labelWidth = c.linkShown ? editor.Link()->x() - 5 : 300 - 10;
        EXPECT_EQ(editor.TextLabel()->width(), labelWidth);
    }
}

// "编辑>>" and "详情>>" show whole in the box's corner, its right edge 10
// pixels in, whichever mode; nothing in the box is cut.
TEST(LongTxtEditer, TheLinkShowsItsWholeText)
{
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read only" : "edit mode");
        Ui_LongTxtEditer editor(nullptr, "相册介绍-详情:", 300, 60, 10);
        editor.SetLinkTexts("编辑", "详情");
        editor.SetReadOnly(readOnly);
        // Twelve characters against a maximum of 10, so the link shows in read-only mode too.
        editor.SetText(QStringLiteral("一二三四五六七八九十十一"));
        editor.show();
        const QRect link = editor.Link()->geometry();
        // QRect::right() is left + width - 1, hence the extra 1: the last pixel column of the link
        // is 289.
        EXPECT_EQ(link.right(), 300 - 10 - 1);
        // Measured with the link's own font, so the check holds whichever font the machine
        // provides.
        EXPECT_GE(link.width(), editor.Link()->fontMetrics().horizontalAdvance(editor.Link()->text()));
        // The text wraps before the link's column: nothing lies over it.
        EXPECT_LT(editor.TextLabel()->geometry().right(), link.left());
        const QStringList findings = LayoutCheck::Check(&editor);
        EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    }
}

TEST(LongTxtEditer, ThePopupShowsTheWholeTextAndHandsASavedOneOn)
{
    Ui_LongTxtEditer editor(nullptr, 40);
    EXPECT_EQ(editor.size(), QSize(680, 60));
    // The project box: "编辑" without ">>" until the mode is set.
    EXPECT_EQ(editor.Link()->plainText(), QString("编辑"));
    editor.show();
    // Sixty characters against a maximum of 40: the label has to cut them, and the popup must
    // still show the full text.
    const QString text = QString(60, QChar(0x5B57));
    editor.SetText(text);
    QSignalSpy saved(&editor, &Ui_LongTxtEditer::signal_this_txt_changed);
    editor.slot_clicked_btn_edit();
    Ui_LongTxtEditer_Detail *popup = editor.Popup();
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->TextEdit()->toPlainText(), text);
    const QPoint corner = editor.TextLabel()->mapToGlobal(QPoint(0, 0));
    // The popup is placed from the label's global corner, 5 to the right and 65 down, so it moves
    // with the box.
    EXPECT_EQ(popup->geometry(), QRect(corner.x() + 5, corner.y() + 65, 500, 300));
    popup->TextEdit()->setPlainText("新的介绍");
    // OK hides the popup and passes the edited text on through the box's own signal, exactly once.
    popup->slot_mbtn_ok_clicked();
    EXPECT_FALSE(popup->isVisible());
    ASSERT_EQ(saved.count(), 1);
    EXPECT_EQ(saved.at(0).at(0).toString(), QString("新的介绍"));
    // Saving does not change the label by itself.
    EXPECT_NE(editor.TextLabel()->text(), QString("新的介绍"));
}

TEST(BarWidgetFrame, TitlesAreCutAtThirtyWideCharacters)
{
    // A wide character counts as two, so the limit is 60 units: 30 wide characters or 60 Latin
    // letters fit, and one more of either brings the cut and the dots.
    const struct
    {
        QString title;
        QString shown;
    } cases[] = {
        {QString(30, QChar(0x4E2D)), QString(30, QChar(0x4E2D))},
        {QString(31, QChar(0x4E2D)), QString(30, QChar(0x4E2D)) + "..."},
        {QString(60, 'a'), QString(60, 'a')},
        {QString(61, 'a'), QString(60, 'a') + "..."},
    };
    RecordingFrame frame(400, 300);
    // The constructor's title is shown as given.
    EXPECT_EQ(frame.TitleLabel()->text(), QString("标题"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.size());
        frame.SetTitle(c.title);
        EXPECT_EQ(frame.TitleLabel()->text(), c.shown);
    }
}

TEST(BarWidgetFrame, PlacesItsPartsAndHidesBeforeTheOkHook)
{
    RecordingFrame frame(400, 300);
    EXPECT_TRUE(frame.windowFlags() & Qt::Popup);
    EXPECT_EQ(frame.size(), QSize(400, 300));
    EXPECT_EQ(frame.TitleLabel()->geometry(), QRect(10, 5, 200, 20));
    // In a frame of 400 by 300 the buttons sit at the lower right: Close ends at 325 + 70 = 395,
    // OK at 320, which leaves 5 pixels between them and 5 to the edge.
    EXPECT_EQ(frame.OkButton()->geometry(), QRect(250, 267, 70, 26));
    EXPECT_EQ(frame.CloseButton()->geometry(), QRect(325, 267, 70, 26));
    frame.show();
    // Close hides the frame without running the OK hook, so oks stays 0.
    frame.slot_mbtn_close_clicked();
    EXPECT_FALSE(frame.isVisible());
    EXPECT_EQ(frame.oks, 0);
    // Shown again because Close has just hidden it; otherwise hiddenAtOk would be true whatever
    // the order in the OK slot.
    frame.show();
    frame.slot_mbtn_ok_clicked();
    EXPECT_EQ(frame.oks, 1);
    EXPECT_TRUE(frame.hiddenAtOk);
}

class DetailImageBrowserTest : public PrivateDataDirTest
{
};

TEST_F(DetailImageBrowserTest, WaitingShowsExactlyWhileAPageLoads)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString path = home.path() + "/picture.png";
    ASSERT_TRUE(picture.save(path));
    // Declared before the browser, so it is destroyed after it; the other way round the parent
    // would try to delete a child that lives on the stack.
    QWidget owner;
    Ui_DetailImageBrowser browser(640, 670, "大图", ":images/voq/tasks/popup/", &owner);
    EXPECT_TRUE(browser.OkButton()->isHidden());
    EXPECT_FALSE(browser.WaitingLabel()->isVisible());
    // Connected after the browser's own slots, so these see what they left.
    bool shownAtStart = false, shownAtFinish = true;
    int finished = 0;
    QObject::connect(browser.WebView(), &WebView::loadStarted, [&] { shownAtStart = browser.WaitingLabel()->isVisible(); });
    // The lambda ignores the signal's success flag, so a failed load is counted like a good one;
    // the last part of the test relies on that.
    QObject::connect(browser.WebView(), &WebView::loadFinished, [&] {
        shownAtFinish = browser.WaitingLabel()->isVisible();
        ++finished;
    });
    // The second title has 31 wide characters, so the same browser is reused for another picture
    // and its title must come out cut.
    for (const QString &title : {QString("第一张"), QString(31, QChar(0x56FE))}) {
        SCOPED_TRACE(title.toStdString());
        shownAtStart = false;
        // Read before the load starts, so the wait ends on this picture's finish and not on an
        // earlier one.
        const int before = finished;
        browser.ShowImage(QUrl::fromLocalFile(path).toString(), title);
        EXPECT_TRUE(browser.isVisible());
        ASSERT_TRUE(WaitUntil([&] { return finished > before; }));
        EXPECT_TRUE(shownAtStart);
        EXPECT_FALSE(shownAtFinish);
        EXPECT_FALSE(browser.WaitingLabel()->isVisible());
    }
    EXPECT_EQ(browser.TitleLabel()->text(), QString(30, QChar(0x56FE)) + "...");
    // A page that fails ends the waiting too.
    browser.WebView()->load(QUrl::fromLocalFile(home.path() + "/missing.png"));
    const int before = finished;
    ASSERT_TRUE(WaitUntil([&] { return finished > before; }));
    EXPECT_FALSE(browser.WaitingLabel()->isVisible());
    // Emits the button's signal directly, which runs the connected close slot without a mouse
    // event.
    browser.CloseButton()->clicked();
    EXPECT_FALSE(browser.isVisible());
}

} // namespace
