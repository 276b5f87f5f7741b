// The user centre's two tag filters offscreen over the scene driver's lists:
// what a click emits, what a second click or a clear does, the placeholder of
// short lists, and the widths of their buttons.
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/filters/tags/TagsStyleFilter.h"
#include "library/filters/tags/TagsStyleFilter_ItemButton.h"
#include "library/filters/tags/TagsStyleFilter_RowItem.h"
#include "library/filters/tags/TagsStyleFilter_ViewTable.h"
#include "support/DataDirTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/lists/ListBuilds.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Declared outside the unnamed namespace on purpose: inside it, this would name another function,
// local to this file, and the call in SetUp would not link.
void VoqInitResources();

namespace {

// A "room/sceneParams" reply whose list 189 holds these names (ids from 1).
std::string StyleList(const QStringList &names)
{
    // The names go in without JSON escaping, so they must hold no quotes or backslashes. Ids
    // follow the position: {"现代","简约"} becomes {"id":1,"name":"现代"},{"id":2,"name":"简约"}.
    std::string items;
    for (int i = 0; i < names.size(); ++i)
        items += (i ? "," : "") + QString(R"({"id":%1,"name":"%2"})").arg(i + 1).arg(names[i]).toStdString();
    // The second literal closes what the first one opens, in this order: itemList, list 189,
    // attrbuteList, then, after brandList, the result and the reply.
    return R"({"success":true,"result":{"attrbuteList":[{"id":189,"itemList":[)" + items
           + R"(]}],"brandList":[]}})";
}

// The first argument of every emission since the spy was made. Nothing is consumed, so an expected
// list holds the whole history, such as {1, 2, -1}, and not just the latest step.
QList<int> Ints(const QSignalSpy &log)
{
    QList<int> out;
    for (int i = 0; i < log.count(); ++i)
        out << log.at(i).value(0).toInt();
    return out;
}

// As Ints, for signals that carry a bool. Comparing with a one-element list therefore also checks
// that there was exactly one emission.
QList<bool> Bools(const QSignalSpy &log)
{
    QList<bool> out;
    for (int i = 0; i < log.count(); ++i)
        out << log.at(i).value(0).toBool();
    return out;
}

// The driver is a singleton that outlives a test, so a test stores its own lists through Styles
// before it loads a filter. The page is new for each test and is not shown.
class TagsFilters : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base set-up returns here, before the driver is touched.
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        page = std::make_unique<QWidget>();
        page->resize(900, 200);
    }
    void TearDown() override
    {
        // The page goes first and takes along the filters it still owns. Loads under way are then
        // waited for before the base class tears down its part.
        page.reset();
        WaitForListLoads();
        PrivateDataDirTest::TearDown();
    }
    // Must run before a filter's LoadOnce, which reads the stored lists. A failed parse ends only
    // this helper: the test is marked failed but its body runs on.
    void Styles(const QStringList &names)
    {
        ASSERT_TRUE(driver->ParseSceneQueryParams(StyleList(names), "Test"));
    }
    // Waits for the lists' loads, then turns the event loop a fixed three times so that events
    // still queued are handled before a test looks at the rows.
    static void Settle()
    {
        WaitForListLoads();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Gives null when no row has the id. The tests use the result unchecked, so they first assert
    // the number of rows.
    TagsStyleFilter_RowItem *Pill(TagsStyleFilter &filter, int id)
    {
        for (TagsStyleFilter_RowItem *row : filter.ViewTable()->Rows()) {
            if (row->Id() == id)
                return row;
        }
        return nullptr;
    }
    // Ids in row order. It collects every chosen row instead of stopping at the first, so a pill
    // wrongly left chosen shows up in the comparison.
    QList<int> ChosenPills(TagsStyleFilter &filter)
    {
        QList<int> ids;
        for (TagsStyleFilter_RowItem *row : filter.ViewTable()->Rows()) {
            if (row->Button()->IsChosen())
                ids << row->Id();
        }
        return ids;
    }

    Voq_VR_DataDriver *driver = nullptr;
    // Parent of the filters; one made with new and not deleted by its test dies with it in
    // TearDown.
    std::unique_ptr<QWidget> page;
};

TEST_F(TagsFilters, SimpleFilterChoosesTheFirstTagAndKeepsOneChosen)
{
    // The built-in list 194 (1 "单空间", 2 "多空间"), stored with the lists' load.
    Styles({"现代"});
    // Owned by the page, so the test does not delete it.
    auto *filter = new TagsSimpleFilter(Voq_VR_DataDriver::FilterSpaceCount, page.get());
    // Set before the load, because the load acts on it: without may-cancel it chooses the first
    // tag, with it nothing is chosen.
    filter->SetCanCancelChoose(false);
    // Connected before LoadOnce, since the first tag is announced during that call.
    QSignalSpy emitted(filter, &TagsSimpleFilter::signals_clicked_tag_changed);
    filter->LoadOnce();
    EXPECT_EQ(Ints(emitted), QList<int>{1}) << "the first tag is chosen and announced at once";
    ASSERT_EQ(filter->Buttons().keys(), (QList<int>{1, 2}));
    EXPECT_TRUE(filter->Buttons().value(1)->isSelected());
    EXPECT_EQ(filter->Buttons().value(1)->width(), 52) << "\"单空间\": 6 GBK bytes x 14 / 2 + 10";
    // Two characters are 4 GBK bytes: 4 x 14 / 2 + 10 = 38.
    EXPECT_EQ(TagsSimpleFilter::ButtonWidth(QStringLiteral("客厅")), 38);

    QTest::mouseClick(filter->Buttons().value(2), Qt::LeftButton);
    EXPECT_EQ(Ints(emitted), (QList<int>{1, 2}));
    EXPECT_TRUE(filter->Buttons().value(2)->isSelected());
    EXPECT_FALSE(filter->Buttons().value(1)->isSelected());
    QTest::mouseClick(filter->Buttons().value(2), Qt::LeftButton);
    EXPECT_EQ(Ints(emitted), (QList<int>{1, 2})) << "the selected button ignores clicks";
    // Calls the slot directly, past the button that swallowed the click above, to check that the
    // filter itself refuses to un-choose.
    filter->slot_my_item_clicked(2);
    EXPECT_EQ(Ints(emitted), (QList<int>{1, 2})) << "no un-choosing without may-cancel";
    EXPECT_EQ(filter->GetChoosedId(), 2);

    filter->LoadOnce();
    EXPECT_EQ(filter->Buttons().size(), 2) << "a second load neither rebuilds";
    EXPECT_EQ(Ints(emitted), (QList<int>{1, 2})) << "nor emits";
    filter->ClearChoose();
    EXPECT_EQ(filter->GetChoosedId(), 0);
    // Only the id goes back to 0; the button of tag 2 stays selected.
    EXPECT_TRUE(filter->Buttons().value(2)->isSelected()) << "clearing keeps the look";
}

TEST_F(TagsFilters, SimpleFilterWithCancelAndBrokenLists)
{
    struct Case {
        const char *what;
        bool canCancel;
        int listKey;
        QList<int> afterLoad;
        // The whole log after both clicks, not only what they added. Where there is no button to
        // click it equals afterLoad.
        QList<int> afterSecondClickOnOne;
    };
    const QList<Case> cases = {
        {"may cancel: nothing chosen at first, a second click gives -1", true,
         Voq_VR_DataDriver::FilterSpaceCount, {}, {1, -1}},
        {"a list key without a list: no button, nothing emitted", false, 99999, {}, {}},
    };
    Styles({"现代"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TagsSimpleFilter filter(c.listKey, page.get());
        filter.SetCanCancelChoose(c.canCancel);
        QSignalSpy emitted(&filter, &TagsSimpleFilter::signals_clicked_tag_changed);
        filter.LoadOnce();
        EXPECT_EQ(Ints(emitted), c.afterLoad);
        // For the key 99999 there are no buttons, value(1) is null and the clicks are skipped.
        if (MainPageVRSceneLiButtonHottest *one = filter.Buttons().value(1)) {
            // A selected button ignores clicks by default, which would keep the second click from
            // reaching the filter.
            one->setClickableWhenSelected(true);
            QTest::mouseClick(one, Qt::LeftButton);
            QTest::mouseClick(one, Qt::LeftButton);
        }
        EXPECT_EQ(Ints(emitted), c.afterSecondClickOnOne);
    }
}

TEST_F(TagsFilters, StyleFilterChoosesMovesUnchoosesAndClears)
{
    Styles({"现代", "简约", "北欧风格"});
    // On the stack although it has a parent: it is destroyed when the test body ends and leaves
    // the page's children then, so the page does not delete it again.
    TagsStyleFilter filter(189, page.get());
    QSignalSpy emitted(&filter, &TagsStyleFilter::signals_clicked_tag_changed);
    filter.LoadOnce();
    Settle();
    ASSERT_EQ(filter.ViewTable()->Rows().size(), 3);
    // Unlike the simple filter above, the load chooses nothing. 0 means no choice made or a
    // cleared one; -1, further down, is a choice taken back by a click.
    EXPECT_EQ(filter.GetChoosedId(), 0);

    QTest::mouseClick(Pill(filter, 1)->Button(), Qt::LeftButton);
    EXPECT_EQ(Ints(emitted), QList<int>{1});
    EXPECT_EQ(ChosenPills(filter), QList<int>{1});
    QTest::mouseClick(Pill(filter, 2)->Button(), Qt::LeftButton);
    EXPECT_EQ(Ints(emitted), (QList<int>{1, 2}));
    EXPECT_EQ(ChosenPills(filter), QList<int>{2}) << "A is shown unchosen";
    EXPECT_EQ(filter.GetChoosedText(), QStringLiteral("简约"));
    QTest::mouseClick(Pill(filter, 2)->Button(), Qt::LeftButton);
    EXPECT_EQ(Ints(emitted), (QList<int>{1, 2, -1}));
    EXPECT_EQ(ChosenPills(filter), QList<int>{});
    EXPECT_EQ(filter.GetChoosedId(), -1);

    QTest::mouseClick(Pill(filter, 3)->Button(), Qt::LeftButton);
    EXPECT_EQ(ChosenPills(filter), QList<int>{3});
    filter.ClearChoose();
    // Here clearing also resets the look, while the simple filter keeps its button selected.
    EXPECT_EQ(ChosenPills(filter), QList<int>{});
    EXPECT_EQ(filter.GetChoosedId(), 0);
    EXPECT_EQ(Ints(emitted), (QList<int>{1, 2, -1, 3})) << "clearing emits nothing";

    // Pill widths: 14 x characters + 22 (four characters: 78).
    EXPECT_EQ(Pill(filter, 3)->Button()->width(), 78);
    // Two characters: 14 x 2 + 22 = 50.
    EXPECT_EQ(Pill(filter, 1)->Button()->width(), 50);
    EXPECT_EQ(Pill(filter, 1)->height(), 26);
}

TEST_F(TagsFilters, StyleFilterPlaceholderFollowsTheListLength)
{
    struct Case {
        QStringList names;
        // True for one tag, false for two: the limit lies between them. The signal is sent in both
        // cases and carries this value.
        bool fewTags;
    };
    for (const Case &c : QList<Case>{{{"现代"}, true}, {{"现代", "简约"}, false}}) {
        SCOPED_TRACE(c.names.join(",").toStdString());
        Styles(c.names);
        TagsStyleFilter filter(189, page.get());
        QSignalSpy few(filter.ViewTable(), &TagsStyleFilter_ViewTable::signals_no_result);
        filter.LoadOnce();
        Settle();
        ASSERT_EQ(few.count(), 1);
        EXPECT_EQ(Bools(few), QList<bool>{c.fewTags});
        // isVisibleTo asks whether the placeholder would show if the filter did. Plain isVisible
        // would be false in both cases, as the page is not shown.
        EXPECT_EQ(filter.Placeholder()->isVisibleTo(&filter), c.fewTags);
        filter.LoadOnce();
        Settle();
        EXPECT_EQ(few.count(), 1) << "the tags are read once";
    }
}

// Each pill is a styled button of its own: a list of them is made a few at a
// time, the event loop running between (here one a turn), a pill can be
// chosen before the others are made, and the short-list signal comes once,
// after the last pill.
TEST_F(TagsFilters, StyleFilterMakesItsPillsInTurnsAndTakesAChoiceMeanwhile)
{
    Styles({"现代", "简约", "北欧风格", "中式", "美式"});
    TagsStyleFilter filter(189, page.get());
    // Set before the load: with no time to spend, a turn ends after one pill, so the half-built
    // state below does not depend on the machine's speed.
    filter.ViewTable()->set_build_slice_ms(0);
    QSignalSpy few(filter.ViewTable(), &TagsStyleFilter_ViewTable::signals_no_result);
    filter.LoadOnce();
    // The lambda reports the current number of rows, which tells the helper when the first turn
    // has made something.
    ASSERT_TRUE(FirstBuildTurnRan([&] { return filter.ViewTable()->Rows().size(); }));
    ASSERT_EQ(filter.ViewTable()->Rows().size(), 1) << "one pill in the first turn";
    EXPECT_GT(PendingListBuilds(), 0);
    EXPECT_EQ(few.count(), 0);

    QSignalSpy emitted(&filter, &TagsStyleFilter::signals_clicked_tag_changed);
    // Pill 1 is the only one made so far; the other four come during Settle and must not undo this
    // choice.
    QTest::mouseClick(Pill(filter, 1)->Button(), Qt::LeftButton);
    Settle();
    ASSERT_EQ(filter.ViewTable()->Rows().size(), 5);
    QList<int> ids;
    for (TagsStyleFilter_RowItem *row : filter.ViewTable()->Rows())
        ids << row->Id();
    EXPECT_EQ(ids, (QList<int>{1, 2, 3, 4, 5})) << "in the list's order";
    EXPECT_EQ(Ints(emitted), QList<int>{1});
    EXPECT_EQ(ChosenPills(filter), QList<int>{1});
    EXPECT_EQ(Bools(few), QList<bool>{false});
    // Another choice shows the first one unchosen.
    QTest::mouseClick(Pill(filter, 4)->Button(), Qt::LeftButton);
    EXPECT_EQ(ChosenPills(filter), QList<int>{4});
}

TEST_F(TagsFilters, ChosenPillLooksAndStaysClickable)
{
    // The button alone, without a filter, so that only its own state and styles are at work.
    TagsStyleFilter_ItemButton button(page.get());
    EXPECT_FALSE(button.IsChosen());
    EXPECT_EQ(button.leaveStyle(), TagsStyleFilter_ItemButton::NormalStyles().value("leave_style"));
    button.SetChosen(true, false);
    EXPECT_TRUE(button.IsChosen());
    EXPECT_EQ(button.leaveStyle(), TagsStyleFilter_ItemButton::ChosenStyles().value("leave_style"));
    EXPECT_EQ(button.textStyle(), QStringLiteral("color: rgb(253,253,253);font:14px;"));
    EXPECT_EQ(button.iconWidget()->width(), 12);
    EXPECT_FALSE(button.isSelected()) << "never the selected state: a chosen pill stays clickable";
    int clicks = 0;
    QObject::connect(&button, &MyButtonAlphaBack::clicked, [&clicks] { ++clicks; });
    // The button is already chosen at this point, so the count shows that a chosen pill still
    // passes its click on, which un-choosing needs.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
}

} // namespace
