// The mini window's keyword box offscreen, with its clock in the test's hand:
// the repeat guard, the blank keyword's box and the result popup.
#include "legacy/bars/SearchResultList.h"
#include "legacy/bars/Ui_KeySearcher.h"
#include "support/AnsweringAsker.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/kit/labels/C_TextButton_A.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Request
{
    const char *text;
    int atSecond;  // after the searcher was made
    bool runs;
};

// A repeat has to come more than five seconds after the last run: 5 is refused, 6 runs. Just the
// last keyword counts, so A, B, A all run. In the case of x at 0, 3 and 6, a refusal that
// restarted the time would leave 3 seconds at the last request and refuse it too.
TEST(KeySearcher, TheSameKeywordRunsAgainOnlyAfterFiveSeconds)
{
    const struct
    {
        const char *name;
        std::vector<Request> requests;
    } cases[] = {
        {"same text at 4 s", {{"sofa", 0, true}, {"sofa", 4, false}}},
        {"same text at exactly 5 s", {{"sofa", 0, true}, {"sofa", 5, false}}},
        {"same text at 6 s", {{"sofa", 0, true}, {"sofa", 6, true}}},
        {"A, B, A at once", {{"A", 0, true}, {"B", 0, true}, {"A", 0, true}}},
        {"blanks around are the same text", {{"sofa", 0, true}, {"  sofa  ", 1, false}}},
        {"inner blanks simplified", {{"red  sofa", 0, true}, {"red sofa", 2, false}}},
        {"a throttled request keeps the first time", {{"x", 0, true}, {"x", 3, false}, {"x", 6, true}}},
        {"the first keyword runs at once", {{"lamp", 0, true}}},
    };
    const QDateTime start = QDateTime::currentDateTime();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the searcher, whose clock holds it by reference, so it is still there
        // for as long as the searcher can ask for the time.
        QDateTime now = start;
        Ui_KeySearcher searcher(nullptr);
        searcher.SetClock([&now] { return now; });
        QSignalSpy runs(&searcher, &Ui_KeySearcher::signal_click_btn_ok);
        for (const Request &r : c.requests) {
            SCOPED_TRACE(r.text);
            // The clock is set before the click, since the guard reads it during the click. No
            // real time passes, so the limits are exact.
            now = start.addSecs(r.atSecond);
            const int before = runs.count();
            searcher.Edit()->setText(r.text);
            searcher.Slot_click_btn_ok();
            EXPECT_EQ(runs.count() - before, r.runs ? 1 : 0);
        }
    }
}

TEST(KeySearcher, ABlankKeywordAsksForAProperOne)
{
    for (const char *blank : {"", "   ", "\t \n"}) {
        SCOPED_TRACE(blank);
        // In place before the click, so that the question is answered and recorded here. A new one
        // for each blank text keeps the count at one.
        AnsweringAsker asker;
        Ui_KeySearcher searcher(nullptr);
        QSignalSpy runs(&searcher, &Ui_KeySearcher::signal_click_btn_ok);
        searcher.Edit()->setText(blank);
        searcher.Slot_click_btn_ok();
        EXPECT_EQ(runs.count(), 0);
        ASSERT_EQ(asker.questions().size(), 1);
        EXPECT_EQ(asker.questions().first().title, QString("提示"));
        EXPECT_EQ(asker.questions().first().text, QString("请输入合适的搜索关键字"));
        EXPECT_EQ(asker.questions().first().buttons.size(), 1);
        // A blank text is not remembered as a search, so it cannot replace the last keyword.
        EXPECT_EQ(searcher.LastKeyword(), QString());
    }
}

TEST(KeySearcher, ClearingKeepsTheLastSearchAndReturnSearches)
{
    QDateTime now = QDateTime::currentDateTime();
    Ui_KeySearcher searcher(nullptr);
    searcher.SetClock([&now] { return now; });
    QSignalSpy runs(&searcher, &Ui_KeySearcher::signal_click_btn_ok);
    QSignalSpy typed(&searcher, &Ui_KeySearcher::signal_search_key_changed);
    searcher.show();
    searcher.Edit()->setFocus();
    searcher.Edit()->setText("sofa");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(searcher.Edit(), &enter);
    EXPECT_EQ(runs.count(), 1);
    searcher.ClearKeyword();
    EXPECT_TRUE(searcher.Edit()->text().isEmpty());
    // The guard compares with this and not with what the box shows. That is why the same word, set
    // again two seconds after the first run, does not run a second time below.
    EXPECT_EQ(searcher.LastKeyword(), QString("sofa"));
    now = now.addSecs(2);
    searcher.Edit()->setText("sofa");
    QTest::mouseClick(searcher.Button(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(runs.count(), 1);
    // Typing passes the text on as typed.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(searcher.Edit(), &key);
    // The box was filled twice and cleared once before this, and none of that is reported: one
    // signal means one typed key.
    ASSERT_EQ(typed.count(), 1);
    EXPECT_EQ(typed.last().value(0).toString(), QString("sofaa"));
}

TEST(KeySearcher, TheResultPopupShowsTheModelCountUnderTheBoxAndAsksForPage312)
{
    QWidget host;
    host.resize(400, 200);
    host.move(100, 80);
    // Owned by the host as its Qt parent and deleted with it, so the test has no delete of its
    // own.
    auto *searcher = new Ui_KeySearcher(&host);
    searcher->move(30, 12);
    host.show();
    QSignalSpy pages(searcher, &Ui_KeySearcher::signal_result_btn_clicked);
    SearchResultList *list = searcher->ResultList();
    EXPECT_TRUE(list->isHidden());
    EXPECT_EQ(list->ModelLink()->plainText(), QString("<u>0 个模型</u>"));
    EXPECT_TRUE(list->windowFlags() & Qt::Popup);
    // A texture count of 9 must change no more than one of 0 does: the link for textures stays
    // hidden either way.
    for (int textures : {0, 9}) {
        SCOPED_TRACE(textures);
        searcher->slot_show_result_list(12, textures);
        EXPECT_TRUE(list->isVisible());
        EXPECT_EQ(list->ModelLink()->plainText(), QString("<u>12 个模型</u>"));
        EXPECT_TRUE(list->TextureLink()->isHidden());
        const QPoint corner = searcher->mapToGlobal(QPoint(0, 0));
        // The popup has its own window, so its place is in screen coordinates. With the searcher's
        // corner at (130, 92) it opens at (135, 127).
        EXPECT_EQ(list->geometry(), QRect(corner.x() + 5, corner.y() + 35, 250, 20));
        // Hidden again so that the next pass shows that the slot itself opens it.
        list->hide();
    }
    searcher->slot_show_result_list(3, 0);
    QTest::mouseClick(list->ModelLink(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(pages.last().value(0).toInt(), 312);
    // Called directly because its link is hidden and cannot be clicked.
    list->Slot_click_btn_texture_result();
    EXPECT_EQ(pages.last().value(0).toInt(), 313);
}

} // namespace
