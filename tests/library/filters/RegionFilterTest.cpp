// The region filter offscreen over the scene driver's city list: the button's
// size and looks, where the panel opens, what a choice shows and reports, and
// what clearing leaves.
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/dropdown/FoldableFilterRegion.h"
#include "library/filters/dropdown/FoldableFilterRegion_Btn.h"
#include "library/filters/dropdown/FoldableFilterRegion_RowItem.h"
#include "library/filters/dropdown/FoldableFilterRegion_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/ListLoads.h"
#include "support/ProgramStyleSheetScope.h"
#include "support/WaitUntil.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListBuilds.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Checks the region filter as a pair of live widgets, a button and the panel it opens, both built
// on a page that need not be on screen. City lists enter as JSON through the shared driver,
// Refresh turns them into rows, and mouse clicks or sent events then drive the widgets, whose
// text, size, style sheet and signals are compared. The driver outlives each test, so teardown
// destroys the widgets, waits for loads still running and then resets the driver's data. Rows are
// built asynchronously, so a test has to wait for them before it touches one.
void VoqInitResources();

namespace {

// Both strings are compared for equality with a label's whole style sheet, so a change of spacing
// or order in the widget's string fails these tests even if the colour looks the same.
const char kBlue[] = "color:rgb(20,172,213);font:14px;";
const char kGrey[] = "color:rgb(158,158,158);font:14px;";

// Wraps a JSON array of cities in the reply the driver parses. The text goes in verbatim, so it
// must be valid JSON. The id 672 matches the one the panel is constructed with.
std::string CityParams(const std::string &items)
{
    return R"({"success":true,"result":{"attrbuteList":[{"id":672,"itemList":)" + items + R"(}],"brandList":[]}})";
}

// Gives each test a fresh page with a closed button and a hidden panel bound to it. No cities are
// loaded here; a test that needs rows loads its own.
class RegionFilter : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        page = std::make_unique<QWidget>();
        page->resize(600, 400);
        button = new FoldableFilterRegion_Btn(page.get());
        panel = new FoldableFilterRegion(672, page.get());
        // A child widget that was not hidden explicitly appears together with its parent. Without
        // this call the panel would open as soon as a test shows the page, before any click.
        panel->hide();
        button->BindPanel(panel);
        button->move(120, 40);
    }
    void TearDown() override
    {
        // Deleting the page deletes the button and panel with it, as they are its children. Doing
        // it first means that no widget is left when the remaining loads finish and the driver is
        // reset.
        page.reset();
        WaitForListLoads();
        driver->ResetUserData();
        PrivateDataDirTest::TearDown();
    }
    // Loads the panel's rows from this city list.
    void LoadCities(const std::string &items, int rows)
    {
        ASSERT_TRUE(driver->ParseSceneQueryParams(CityParams(items), "Test"));
        // A seen version of -1 makes the next Refresh load again even though the sign-in has not
        // changed. Without it a second list in the same test would be ignored.
        panel->SetUiVersion(-1);
        panel->Refresh();
        ASSERT_TRUE(WaitUntil([&] { return panel->ViewTable()->row_list().size() == rows; }));
    }
    // Row 0 is the whole country and the cities follow from 1. An index past the rows built so far
    // gives null, so wait for the row before using the result.
    FoldableFilterRegion_RowItem *Row(int i)
    {
        return qobject_cast<FoldableFilterRegion_RowItem *>(panel->ViewTable()->row_list().value(i));
    }
    // Collects the texts of the blue rows in list order. Hovered rows are blue as well, so the
    // answer equals the chosen row only while no other row is hovered.
    QStringList BlueRows()
    {
        QStringList blue;
        for (QWidget *widget : panel->ViewTable()->row_list()) {
            auto *row = qobject_cast<FoldableFilterRegion_RowItem *>(widget);
            if (row && row->Label()->styleSheet() == kBlue)
                blue << row->Label()->text();
        }
        return blue;
    }

    Voq_VR_DataDriver *driver = nullptr;
    std::unique_ptr<QWidget> page;
    FoldableFilterRegion_Btn *button = nullptr;
    FoldableFilterRegion *panel = nullptr;
};

TEST_F(RegionFilter, TheButtonStartsOnTheWholeCountryClosed)
{
    EXPECT_EQ(button->text(), "全国");
    EXPECT_EQ(button->size(), QSize(72, 32));
    EXPECT_TRUE(button->IsClosed());
    EXPECT_EQ(button->leaveStyle(), button->StyleMap().value("leave_style"));
    EXPECT_EQ(panel->ChosenId(), 0);
}

TEST_F(RegionFilter, OpeningPlacesThePanelUnderTheButtonAndClosingHidesIt)
{
    // isVisible is true only when every ancestor is shown too, so the panel could not pass the
    // checks below on a hidden page.
    page->show();
    const struct {
        QPoint at;
    } cases[] = {{{120, 40}}, {{9, 0}}, {{300, 200}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("button at %1,%2").arg(c.at.x()).arg(c.at.y()).toStdString());
        button->move(c.at);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_FALSE(button->IsClosed());
        EXPECT_EQ(button->leaveStyle(), button->StyleMap().value("leave_style_new"));
        EXPECT_TRUE(panel->isVisible());
        // The panel starts 9 left of the button and overlaps the lower 10 of its 32 pixels. A
        // button at 120,40 puts it at 111,62, and one at 9,0 puts it at 0,22. The size stays 265
        // by 188.
        EXPECT_EQ(panel->geometry(), QRect(c.at.x() - 9, c.at.y() + 32 - 10, 265, 188));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(button->IsClosed());
        EXPECT_EQ(button->leaveStyle(), button->StyleMap().value("leave_style"));
        EXPECT_FALSE(panel->isVisible());
    }
}

TEST_F(RegionFilter, TheRowsListTheWholeCountryFirstThenTheCities)
{
    // A row is 7 pixels per Latin letter and 14 per Chinese character, plus 10. So 全国 gives 2 x 14
    // + 10 = 38, 呼和浩特 gives 4 x 14 + 10 = 66 and Xi'an gives 5 x 7 + 10 = 45.
    const struct {
        const char *items;
        QStringList texts;
        QList<int> widths;
    } cases[] = {
        {"[]", {"全国"}, {2 * 2 * 7 + 10}},
        {R"([{"id":1,"name":"北京"},{"id":5,"name":"呼和浩特"},{"id":9,"name":"Xi'an"}])",
         {"全国", "北京", "呼和浩特", "Xi'an"},
         {38, 38, 66, 5 * 7 + 10}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.items);
        ASSERT_NO_FATAL_FAILURE(LoadCities(c.items, c.texts.size()));
        for (int i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(Row(i)->Label()->text(), c.texts[i]);
            EXPECT_EQ(Row(i)->width(), c.widths[i]);
            EXPECT_EQ(Row(i)->height(), 26);
        }
        EXPECT_EQ(BlueRows(), QStringList({"全国"}));
    }
}

TEST_F(RegionFilter, AnUnreadableListKeepsTheRegionsShown)
{
    ASSERT_NO_FATAL_FAILURE(LoadCities(R"([{"id":1,"name":"北京"}])", 2));
    // The reply parses, but its itemList is an object where an array belongs. The refresh is
    // forced, so the old rows stay because of the unreadable list and not because the version was
    // already seen.
    ASSERT_TRUE(driver->ParseSceneQueryParams(R"({"success":true,"result":{"attrbuteList":[{"id":672,"itemList":{"x":1}}]}})",
                                              "Test"));
    panel->SetUiVersion(-1);
    panel->Refresh();
    // There is no new row count to wait for, so the test lets the loads finish and runs the event
    // loop once more before it checks that nothing changed.
    WaitForListLoads();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->ViewTable()->Tags().size(), 2);
}

TEST_F(RegionFilter, TheListLoadsOncePerSignIn)
{
    ASSERT_NO_FATAL_FAILURE(LoadCities(R"([{"id":1,"name":"北京"}])", 2));
    const int seen = panel->UiVersionSeen();
    // The driver now holds two cities while the panel still shows one. This is what tells a
    // skipped refresh (2 rows) from a real one (3 rows).
    ASSERT_TRUE(driver->ParseSceneQueryParams(CityParams(R"([{"id":1,"name":"北京"},{"id":2,"name":"上海"}])"), "Test"));
    panel->Refresh();  // the same sign-in: nothing
    WaitForListLoads();
    QCoreApplication::processEvents();
    EXPECT_EQ(panel->ViewTable()->row_list().size(), 2);
    EXPECT_EQ(panel->UiVersionSeen(), seen);
    // A raised version stands for a new sign-in. The next Refresh then loads the list and moves
    // the seen version on by exactly one.
    MMSCMibSingleton<UiDriverManager>::instance()->BumpUiVersion("UiVer_Public");
    panel->Refresh();
    ASSERT_TRUE(WaitUntil([&] { return panel->ViewTable()->row_list().size() == 3; }));
    EXPECT_EQ(panel->UiVersionSeen(), seen + 1);
}

TEST_F(RegionFilter, AChoiceHidesThePanelAndNamesTheButton)
{
    ASSERT_NO_FATAL_FAILURE(LoadCities(R"([{"id":1,"name":"北京"},{"id":5,"name":"呼和浩特"}])", 3));
    page->show();
    QSignalSpy changed(panel, &FoldableFilterRegion::signals_clicked_tag_changed);
    // The steps build on each other: reports is the running total of signals, and panelOpen is the
    // state each step leaves for the next. The second step therefore expects 1 again, not 2.
    const struct {
        int row;
        int reports;  // signals so far
        QString button;
        int width;
        bool panelOpen;
    } steps[] = {
        {1, 1, "北京", 72, false},
        {1, 1, "北京", 72, true},        // the same region again: nothing, the panel stays
        {2, 2, "呼和浩特", 100, false},  // 8 bytes / 2 x 14 + 44
        {0, 3, "全国", 72, false},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.button.toStdString());
        // After the repeated choice the panel is still open, and another click on the button would
        // close it. The button is clicked only when the panel has to be opened first.
        if (button->IsClosed())
            QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(panel->isVisible());
        QTest::mouseClick(Row(s.row)->Label(), Qt::LeftButton);
        EXPECT_EQ(changed.count(), s.reports);
        // When a step reports nothing, this compares the signal of the step before, which carried
        // the same id and name.
        EXPECT_EQ(changed.last(), QList<QVariant>({Row(s.row)->Id(), s.button}));
        EXPECT_EQ(button->text(), s.button);
        EXPECT_EQ(button->width(), s.width);
        EXPECT_EQ(button->height(), 32);
        EXPECT_EQ(panel->ChosenId(), Row(s.row)->Id());
        EXPECT_EQ(BlueRows(), QStringList({s.button}));
        EXPECT_EQ(panel->isVisible(), s.panelOpen);
        EXPECT_EQ(button->IsClosed(), !s.panelOpen);
    }
}

TEST_F(RegionFilter, ClearingLeavesOnlyTheWholeCountryBlue)
{
    ASSERT_NO_FATAL_FAILURE(LoadCities(R"([{"id":1,"name":"北京"},{"id":5,"name":"杭州"}])", 3));
    page->show();
    QSignalSpy changed(panel, &FoldableFilterRegion::signals_clicked_tag_changed);
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(Row(2)->Label(), Qt::LeftButton);
    ASSERT_EQ(panel->ChosenId(), 5);
    EXPECT_EQ(BlueRows(), QStringList({"杭州"}));
    // Opens the panel again, so that the check for a hidden panel further down depends on the
    // clearing and not on the choice made before.
    QTest::mouseClick(button, Qt::LeftButton);
    // The panel and the button are cleared by separate calls. Neither adds a report, so the count
    // stays at the 1 from the click on 杭州.
    panel->ClearChoose();
    button->ResetRegion();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panel->ChosenId(), 0);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(BlueRows(), QStringList({"全国"}));
    EXPECT_EQ(Row(2)->Label()->styleSheet(), kGrey);
    EXPECT_EQ(button->text(), "全国");
    EXPECT_TRUE(button->IsClosed());
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(Row(2)->Label(), Qt::LeftButton);  // the same region as before the clearing is a change again
    EXPECT_EQ(changed.count(), 2);
}

// The rows are made a few at a time (here one a turn of the event loop); a
// row chosen before the others are made is the only one shown chosen.
TEST_F(RegionFilter, RowsComeInTurnsAndTakeAChoiceMeanwhile)
{
    ASSERT_TRUE(driver->ParseSceneQueryParams(
        CityParams(R"([{"id":1,"name":"北京"},{"id":5,"name":"杭州"},{"id":7,"name":"成都"}])"), "Test"));
    // With a slice of 0 each turn of the event loop makes one row, which lets the test stop in the
    // middle of a build. It has to be set before Refresh starts that build.
    panel->ViewTable()->set_build_slice_ms(0);
    panel->SetUiVersion(-1);
    panel->Refresh();
    ASSERT_TRUE(FirstBuildTurnRan([&] { return panel->ViewTable()->row_list().size(); }));
    ASSERT_EQ(panel->ViewTable()->row_list().size(), 1) << "one row in the first turn";
    EXPECT_GT(PendingListBuilds(), 0);
    // Two rows are enough to click 北京 while 杭州 and 成都 are still to come. The finished list has 4
    // rows, the whole country and three cities.
    ASSERT_TRUE(WaitUntil([&] { return panel->ViewTable()->row_list().size() == 2; }));

    page->show();
    panel->show();
    QSignalSpy changed(panel, &FoldableFilterRegion::signals_clicked_tag_changed);
    QTest::mouseClick(Row(1)->Label(), Qt::LeftButton);
    WaitForListLoads();
    ASSERT_EQ(panel->ViewTable()->row_list().size(), 4);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(panel->ChosenId(), 1);
    EXPECT_EQ(BlueRows(), QStringList({"北京"}));
}

TEST_F(RegionFilter, HoverTurnsAnUnchosenRowBlueAndBack)
{
    ASSERT_NO_FATAL_FAILURE(LoadCities(R"([{"id":1,"name":"北京"}])", 2));
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    // sendEvent delivers at once, so the style can be read on the next line without running the
    // event loop.
    QCoreApplication::sendEvent(Row(1), &enter);
    EXPECT_EQ(Row(1)->Label()->styleSheet(), kBlue);
    QCoreApplication::sendEvent(Row(1), &leave);
    EXPECT_EQ(Row(1)->Label()->styleSheet(), kGrey);
    QCoreApplication::sendEvent(Row(0), &leave);  // the chosen row stays blue
    EXPECT_EQ(Row(0)->Label()->styleSheet(), kBlue);
}

TEST_F(RegionFilter, OpenPanelPicture)
{
    const QString shots = qEnvironmentVariable("VOQ_SHOTS_DIR");
    ASSERT_NO_FATAL_FAILURE(LoadCities(R"([{"id":1,"name":"北京"},{"id":2,"name":"上海"},{"id":5,"name":"杭州"},)"
                                       R"({"id":6,"name":"呼和浩特"},{"id":7,"name":"广州"}])",
                                       6));
    page->setStyleSheet("background: rgb(245,245,245);");
    page->show();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(panel->isVisible());
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        QCoreApplication::processEvents();
        // The cut-out runs from 90,20 to 409,259 and so holds the button at 120,40 and the whole
        // panel, which ends at 375,249. It is written only when the variable names a folder.
        EXPECT_TRUE(page->grab(QRect(90, 20, 320, 240)).save(shots + "/region_filter.png"));
    }
}

// The open panel is white inside below its rows, and the button shows its
// fold arrow open and closed: on its own, under the program's style sheet and
// on a page with a style sheet of its own (as the gallery's page has).
TEST_F(RegionFilter, ThePanelIsWhiteInsideAndTheArrowShowsOpenAndClosed)
{
    const struct
    {
        const char *what;
        bool programSheet;
        const char *pageSheet;
    } cases[] = {
        {"no style sheet", false, ""},
        {"the program's style sheet", true, ""},
        // A sheet on the page itself, even one that styles nothing in it.
        {"a page with a style sheet of its own", false, "RegionPage{background: rgb(245,245,245);}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramStyleSheetScope sheet(c.programSheet);
        // A grey page, its colour set as the program's pages set theirs.
        page = std::make_unique<QWidget>();
        page->resize(600, 400);
        QPalette grey = page->palette();
        grey.setColor(QPalette::Window, QColor(245, 245, 245));
        page->setPalette(grey);
        page->setAutoFillBackground(true);
        page->setStyleSheet(QString::fromLatin1(c.pageSheet));
        button = new FoldableFilterRegion_Btn(page.get());
        panel = new FoldableFilterRegion(672, page.get());
        panel->hide();
        button->BindPanel(panel);
        button->move(120, 40);
        ASSERT_NO_FATAL_FAILURE(LoadCities(R"([{"id":1,"name":"北京"},{"id":2,"name":"上海"}])", 3));
        page->show();
        for (const bool open : {false, true}) {
            SCOPED_TRACE(open ? "open" : "closed");
            if (open)
                QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_EQ(panel->isVisible(), open);
            QCoreApplication::processEvents();
            const QImage shown = page->grab().toImage();
            // Some pixel of the arrow stands out from the white button.
            const QRect arrow(button->iconWidget()->mapTo(page.get(), QPoint(0, 0)), button->iconWidget()->size());
            ASSERT_FALSE(arrow.isEmpty());
            int marked = 0;
            for (int y = arrow.top(); y <= arrow.bottom(); ++y) {
                // White is 255 and the page's grey is 245, so neither falls below 200; only
                // clearly darker pixels count as the arrow.
                for (int x = arrow.left(); x <= arrow.right(); ++x)
                    marked += qGray(shown.pixel(x, y)) < 200 ? 1 : 0;
            }
            EXPECT_GT(marked, 0);
            if (!open)
                continue;
            // Below the rows, well inside the border.
            const QPoint inside = panel->geometry().bottomLeft() + QPoint(130, -30);
            EXPECT_EQ(shown.pixelColor(inside).name(), QColor(255, 255, 255).name());
        }
        // Destroys the widgets while the style sheet scope is still alive, as that object ends
        // only after this line.
        page.reset();
    }
}

} // namespace
