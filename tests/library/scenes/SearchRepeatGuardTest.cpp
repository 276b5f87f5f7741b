// The search boxes' shared guard against the same search twice within 5
// seconds, through each box that has it (the library's and user centre's box,
// the album keyword box, the mini window's keyword box), their clocks in the
// test's hand.
#include "legacy/albums/search/TopPageIndexCollections_Searcher.h"
#include "legacy/bars/Ui_KeySearcher.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "library/scenes/SearchRepeatGuard.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// One search box, reached the same way whichever it is.
struct Box
{
    std::unique_ptr<QWidget> widget;
    QLineEdit *edit = nullptr;
    std::function<void(SearchRepeatGuard::Clock)> setClock;
    std::function<QString()> lastText;
    std::unique_ptr<QSignalSpy> runs;
};

template <class Searcher, class EditOf, class LastOf>
Box Make(EditOf editOf, LastOf lastOf)
{
    auto *searcher = new Searcher(nullptr);
    Box box;
    box.widget.reset(searcher);
    box.edit = editOf(searcher);
    box.setClock = [searcher](SearchRepeatGuard::Clock clock) { searcher->SetClock(std::move(clock)); };
    box.lastText = [searcher, lastOf] { return lastOf(searcher); };
    box.runs = std::make_unique<QSignalSpy>(searcher, &Searcher::signal_click_btn_ok);
    return box;
}

const struct
{
    const char *name;
    std::function<Box()> make;
} kBoxes[] = {
    {"MainPageVRSceneLib_Searcher",
     [] {
         return Make<MainPageVRSceneLib_Searcher>([](MainPageVRSceneLib_Searcher *s) { return s->Box(); },
                                                  [](MainPageVRSceneLib_Searcher *s) { return s->LastSearchText(); });
     }},
    {"TopPageIndexCollections_Searcher",
     [] {
         return Make<TopPageIndexCollections_Searcher>([](TopPageIndexCollections_Searcher *s) { return s->Box(); },
                                                       [](TopPageIndexCollections_Searcher *s) { return s->LastText(); });
     }},
    {"Ui_KeySearcher",
     [] {
         return Make<Ui_KeySearcher>([](Ui_KeySearcher *s) { return s->Edit(); },
                                     [](Ui_KeySearcher *s) { return s->LastKeyword(); });
     }},
};

struct Request
{
    const char *text;
    int atMs;  // after the box was made
    bool runs;
};

TEST(SearchRepeatGuard, EveryBoxRunsTheSameTextAgainOnlyAfterMoreThanFiveSeconds)
{
    const struct
    {
        const char *name;
        std::vector<Request> requests;
    } cases[] = {
        {"a first text runs at once", {{"沙发", 0, true}}},
        {"the same text 4 s later", {{"沙发", 0, true}, {"沙发", 4000, false}}},
        {"the same text exactly 5 s later", {{"沙发", 0, true}, {"沙发", 5000, false}}},
        {"the same text 5.5 s later", {{"沙发", 0, true}, {"沙发", 5500, true}}},
        {"the same text 6 s later", {{"沙发", 0, true}, {"沙发", 6000, true}}},
        {"A, B, A at once", {{"A", 0, true}, {"B", 0, true}, {"A", 0, true}}},
        {"blanks are simplified", {{"red  sofa", 0, true}, {" red sofa ", 1000, false}, {"redsofa", 1000, true}}},
        {"a refused search keeps the time of the last one that ran",
         {{"灯", 0, true}, {"灯", 3000, false}, {"灯", 5001, true}, {"灯", 9000, false}}},
    };
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0, 0));
    for (const auto &kind : kBoxes) {
        SCOPED_TRACE(kind.name);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            Box box = kind.make();
            QDateTime now = start;
            box.setClock([&now] { return now; });
            int runs = 0;
            QString last;
            for (const Request &r : c.requests) {
                SCOPED_TRACE(r.atMs);
                now = start.addMSecs(r.atMs);
                box.edit->setText(QString::fromUtf8(r.text));
                QTest::keyClick(box.edit, Qt::Key_Return);
                if (r.runs) {
                    ++runs;
                    last = QString::fromUtf8(r.text).simplified();
                }
                EXPECT_EQ(box.runs->count(), runs);
                EXPECT_EQ(box.lastText(), last);
            }
        }
    }
}

TEST(SearchRepeatGuard, AnEmptySearchRightAfterTheGuardIsMadeDoesNotRun)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0, 0));
    QDateTime now = start;
    SearchRepeatGuard guard("SearchRepeatGuardTest");
    guard.SetClock([&now] { return now; });
    EXPECT_FALSE(guard.Runs(QString()));
    now = start.addSecs(5);
    EXPECT_FALSE(guard.Runs(QString()));
    now = start.addMSecs(5001);
    EXPECT_TRUE(guard.Runs(QString()));
    EXPECT_TRUE(guard.Runs(QStringLiteral("沙发")));
    EXPECT_EQ(guard.LastText(), QStringLiteral("沙发"));
}

} // namespace
