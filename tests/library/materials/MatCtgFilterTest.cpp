// The category panel over category trees of the stand-in: what the first
// read, the resets and the user's picks choose, show and emit.
#include "library/materials/MaterialCentreFixture.h"

#include "data/records/MenuItemDataModel.h"
#include "library/materials/MainPageMatCenter.h"
#include "library/materials/MatCtgFilter.h"
#include "library/materials/MatCtgFilter_RowItem.h"
#include "library/materials/MatCtgFilter_ViewTable.h"
#include "platform-sim/MaterialState.h"
#include "support/ProgramStyleSheetScope.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "tools/layout-check/LayoutCheck.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

Json::Value Category(int id, const char *name, int parent)
{
    Json::Value c;
    c["id"] = id;
    c["name"] = name;
    c["parent"] = parent;
    c["types"] = 0;
    return c;
}

class MatCtgFilterTest : public MaterialCentreTest
{
protected:
    void UseTree(const std::vector<Json::Value> &categories)
    {
        Json::Value list(Json::arrayValue);
        for (const Json::Value &c : categories)
            list.append(c);
        {
            std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
            server->sim().area<sim::MaterialState>().categories = list;
        }
        // The tree is built once a session: a logout's reset lets the next
        // load build it from this list.
        vr->ResetUserData();
        ASSERT_TRUE(vr->ApiGetMaterialFilters());
        // A child of owner. Tests that call UseTree in a loop delete the panel themselves, or the
        // old ones would pile up there.
        filter = new MatCtgFilter(owner.get());
        filter->resize(220, 600);
        // Made before the tree is read, so an emission during the first read would be caught as
        // well.
        spy = std::make_unique<QSignalSpy>(filter, &MatCtgFilter::signals_clicked_tag_changed);
        // The new spy counts from zero; an old position would hide its first emissions from
        // Emitted.
        seen = 0;
    }
    // The names of a list's rows, a picked row marked with "*".
    static QStringList Rows(MatCtgFilter_ViewTable *list)
    {
        QStringList names;
        // Widgets in the list that are not rows fail the cast and are left out. The text is the
        // one shown, so a long name comes back shortened.
        for (QWidget *w : list->row_list()) {
            auto *row = qobject_cast<MatCtgFilter_RowItem *>(w);
            if (row)
                names << row->NameLabel()->text() + (row->is_selected() ? "*" : "");
        }
        return names;
    }
    // Finds the first row by its shown text, so a long name has to be given in its shortened form.
    // Null if there is none; the steps use the result unchecked.
    static MatCtgFilter_RowItem *Row(MatCtgFilter_ViewTable *list, const QString &name)
    {
        for (QWidget *w : list->row_list()) {
            auto *row = qobject_cast<MatCtgFilter_RowItem *>(w);
            if (row && row->NameLabel()->text() == name)
                return row;
        }
        return nullptr;
    }
    // Hands out each emission once: a call returns only the ids that came since the call before,
    // and an empty list if there were none. It needs a live spy.
    QList<int> Emitted()
    {
        QList<int> ids;
        for (; seen < spy->count(); ++seen)
            ids << spy->at(seen).at(0).toInt();
        return ids;
    }

    // Owned by owner when made in UseTree, by the page when taken from a page.
    MatCtgFilter *filter = nullptr;
    std::unique_ptr<QSignalSpy> spy;
    // Index of the first emission in spy that Emitted has not returned yet.
    int seen = 0;
};

TEST_F(MatCtgFilterTest, FirstReadOverTrees)
{
    // One tree and the panel expected after its first read. With two subcategories the first is
    // chosen, so chosen is 3 and the right list opens with "全部". With a single one its row is
    // marked, yet chosen stays 0 and the right list is empty.
    const struct Case
    {
        const char *what;
        std::vector<Json::Value> tree;
        // Texts of the two top-level buttons. With three top-level categories they are the first
        // and the third; with fewer than two both stay empty.
        QString first, second;
        int chosen;
        // Shown names, "*" for a picked row. Long ones are cut to four Chinese characters or eight
        // Latin letters: "wallpapers" gives "wallpape...".
        QStringList left, right;
    } cases[] = {
        {"no category", {}, "", "", 0, {}, {}},
        {"one top-level category", {Category(1, "墙面", 0), Category(3, "涂料", 1), Category(4, "壁纸", 1)}, "", "",
         0, {}, {}},
        {"two", {Category(1, "墙面", 0), Category(2, "地面", 0), Category(3, "涂料", 1), Category(4, "壁纸", 1),
                 Category(7, "内墙漆", 3), Category(5, "瓷砖", 2)},
         "墙面", "地面", 3, {"涂料*", "壁纸"}, {"全部*", "内墙漆"}},
        {"three: the middle one is never offered",
         {Category(1, "墙面", 0), Category(2, "地面", 0), Category(20, "软装家具", 0), Category(3, "涂料", 1),
          Category(4, "壁纸", 1), Category(21, "布艺沙发", 20)},
         "墙面", "软装家具", 3, {"涂料*", "壁纸"}, {"全部*"}},
        {"a first category with one subcategory",
         {Category(1, "墙面", 0), Category(2, "地面", 0), Category(3, "涂料", 1), Category(5, "瓷砖", 2)}, "墙面",
         "地面", 0, {"涂料*"}, {}},
        {"long names", {Category(1, "墙面", 0), Category(2, "地面", 0), Category(3, "进口环保内墙乳胶漆", 1),
                        Category(4, "wallpapers", 1)},
         "墙面", "地面", 3, {"进口环保...*", "wallpape..."}, {"全部*"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(UseTree(c.tree));
        filter->LoadTreeOnce();
        // The rows are compared only after this, when the lists have been filled.
        Settle();
        EXPECT_EQ(filter->FirstButton()->text(), c.first);
        EXPECT_EQ(filter->SecondButton()->text(), c.second);
        EXPECT_EQ(filter->GetChoosedId(), c.chosen);
        EXPECT_EQ(Rows(filter->Level2List()), c.left);
        EXPECT_EQ(Rows(filter->Level3List()), c.right);
        EXPECT_TRUE(filter->FirstButton()->isSelected());
        // Neither the read, nor a second one, nor a reset emits.
        filter->LoadTreeOnce();
        // The tree's first choice is in place already, so the reset has to leave the same id.
        filter->ResetToFirst();
        Settle();
        EXPECT_EQ(filter->GetChoosedId(), c.chosen);
        // Without two top-level categories the buttons change nothing.
        if (c.first.isEmpty()) {
            filter->slot_btn_ctg_level_1_clicked(1);
            EXPECT_EQ(filter->GetChoosedId(), 0);
        }
        // The first call for this panel's spy, so it covers everything from the first read to the
        // button slot above.
        EXPECT_EQ(Emitted(), QList<int>());
        // The spy goes before the panel it watches.
        spy.reset();
        delete filter;
    }
}

// All steps act on one panel, each starting from what the one before left, so their order is part
// of the test and a step put in between changes what follows.
TEST_F(MatCtgFilterTest, PicksAndWhatTheyEmit)
{
    ASSERT_NO_FATAL_FAILURE(UseTree({Category(1, "墙面", 0), Category(2, "地面", 0), Category(20, "软装家具", 0),
                                     Category(3, "涂料", 1), Category(4, "壁纸", 1), Category(7, "内墙漆", 3),
                                     Category(8, "外墙漆", 3), Category(10, "纯纸壁纸", 4), Category(5, "瓷砖", 2),
                                     Category(6, "木地板", 2), Category(21, "布艺沙发", 20)}));
    filter->LoadTreeOnce();
    Settle();
    // For each step, the action, the ids it emits and the state after it. The button to "软装家具"
    // emits nothing, as that has one subcategory: id 4 and the right list of "壁纸" stay until its
    // entry is clicked. The button back to "墙面", with two, chooses and emits 3 at once.
    const struct Step
    {
        const char *what;
        std::function<void()> act;
        QList<int> emitted;
        int chosen;
        QStringList left, right;
    } steps[] = {
        {"a level-3 entry", [&] { Row(filter->Level3List(), "外墙漆")->slot_mbtn_album_name_clicked(); }, {8}, 8,
         {"涂料*", "壁纸"}, {"全部*", "内墙漆", "外墙漆"}},
        {"全部", [&] { Row(filter->Level3List(), "全部")->slot_mbtn_album_name_clicked(); }, {3}, 3,
         {"涂料*", "壁纸"}, {"全部*", "内墙漆", "外墙漆"}},
        {"a level-2 entry", [&] { Row(filter->Level2List(), "壁纸")->slot_mbtn_album_name_clicked(); }, {4}, 4,
         {"涂料*", "壁纸"}, {"全部*", "纯纸壁纸"}},
        {"the second button: one subcategory, nothing emitted",
         [&] { filter->slot_btn_ctg_level_1_clicked(1); }, {}, 4, {"布艺沙发*"}, {"全部*", "纯纸壁纸"}},
        {"its one entry", [&] { Row(filter->Level2List(), "布艺沙发")->slot_mbtn_album_name_clicked(); }, {21}, 21,
         {"布艺沙发*"}, {"全部*"}},
        {"the first button again", [&] { filter->slot_btn_ctg_level_1_clicked(0); }, {3}, 3, {"涂料*", "壁纸"},
         {"全部*", "内墙漆", "外墙漆"}},
        {"the selected button once more", [&] { filter->slot_btn_ctg_level_1_clicked(0); }, {3}, 3,
         {"涂料*", "壁纸"}, {"全部*", "内墙漆", "外墙漆"}},
        {"a reset after the second button", [&] {
             filter->slot_btn_ctg_level_1_clicked(1);
             // The left list must have its new rows before Row can find "布艺沙发" in it.
             Settle();
             Row(filter->Level2List(), "布艺沙发")->slot_mbtn_album_name_clicked();
             // Drops the 21 emitted by the pick, so the empty list expected for this step speaks
             // for the reset alone.
             Emitted();
             filter->ResetToFirst();
         }, {}, 3, {"涂料*", "壁纸"}, {"全部*", "内墙漆", "外墙漆"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Lets the lists take their new rows before they are compared.
        Settle();
        EXPECT_EQ(Emitted(), step.emitted);
        EXPECT_EQ(filter->GetChoosedId(), step.chosen);
        EXPECT_EQ(Rows(filter->Level2List()), step.left);
        EXPECT_EQ(Rows(filter->Level3List()), step.right);
    }
    // The last step had gone to the second button, so this shows that the reset moved the
    // selection back too.
    EXPECT_TRUE(filter->FirstButton()->isSelected());
    EXPECT_FALSE(filter->SecondButton()->isSelected());
}

// Below their rows both lists keep the panel's dark colours to the bottom,
// and nothing on the panel overlaps or is cut: on its own, and as the program
// shows it, on the material centre page under the program's style sheet.
TEST_F(MatCtgFilterTest, ThePanelIsDarkBelowItsRowsAndNothingOverlaps)
{
    for (const bool onThePage : {false, true}) {
        SCOPED_TRACE(onThePage ? "on the page, the program's style sheet" : "on its own");
        // Declared first in the loop body, so it outlives the page made under it.
        const ProgramStyleSheetScope sheet(onThePage);
        ASSERT_NO_FATAL_FAILURE(UseTree({Category(1, "墙面", 0), Category(2, "地面", 0), Category(3, "涂料", 1),
                                         Category(4, "壁纸", 1), Category(7, "内墙漆", 3)}));
        QWidget *shownWidget = filter;
        std::unique_ptr<MainPageMatCenter> page;
        if (onThePage) {
            spy.reset();
            // Only the tree loaded by UseTree is wanted here; the page brings a panel of its own.
            delete filter;
            // As the main window mounts it: made without a parent, then put
            // into the shown window.
            page = std::make_unique<MainPageMatCenter>();
            page->setParent(owner.get());
            page->resize(1100, 640);
            owner->show();
            // Needed after setParent, which hides a widget even if its new parent is visible.
            page->show();
            page->Refresh(true, false);
            // Borrowed: this panel belongs to the page and must not be deleted on its own.
            filter = page->CategoryFilter();
            shownWidget = page.get();
        } else {
            filter->LoadTreeOnce();
            owner->show();
            filter->show();
        }
        Settle();
        const QImage shown = shownWidget->grab().toImage();
        const struct
        {
            const char *what;
            QWidget *list;
            QColor colour;
        } columns[] = {
            {"the kinds", filter->Level2List(), QColor(52, 57, 61)},
            {"the kinds of the kind", filter->Level3List(), QColor(41, 46, 49)},
        };
        for (const auto &c : columns) {
            SCOPED_TRACE(c.what);
            // The list's area in the coordinates of the grabbed widget, which is the panel in one
            // round and the page in the other.
            const QRect area(c.list->mapTo(shownWidget, QPoint(0, 0)), c.list->size());
            // Each list has two rows here. Only in a tall list does the middle lie well below
            // them, so that the samples meet empty background.
            ASSERT_GT(area.height(), 400);
            // Two heights on the centre line: for an area from y 100 with height 500, bottom is
            // 599 and the samples are at 594 and 350.
            for (int y : {area.bottom() - 5, area.top() + area.height() / 2})
                EXPECT_EQ(shown.pixelColor(area.center().x(), y).name(), c.colour.name()) << "at y " << y;
        }
        // The picked level-3 row's picture lies under its name on purpose.
        LayoutCheck::Allowances allowances;
        allowances.overlays = QStringList{"pickedBackdrop"};
        // Makes sure that an empty list of findings is about a panel that is really on show.
        ASSERT_TRUE(filter->isVisible());
        const QStringList findings = LayoutCheck::Check(filter, allowances);
        EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
        spy.reset();
        // On the page the panel goes with the page in the next step; deleting it here is only for
        // the one made by UseTree.
        if (!onThePage)
            delete filter;
        page.reset();
        filter = nullptr;
    }
}

} // namespace

