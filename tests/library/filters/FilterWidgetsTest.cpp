// The filter widgets offscreen over the scene driver's lists: when the lines
// load, what a choice emits, the chip, the popups, the segment chooser, the
// drop-down and the searcher.
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/brands/FoldableTagsFilterBrand_RowItem.h"
#include "library/filters/brands/FoldableTagsFilterBrand_ViewTable.h"
#include "library/filters/brands/FoldableTagsFilter_AllItemsList_Brand.h"
#include "library/filters/brands/PhonicsFilter.h"
#include "library/filters/dropdown/DropDownFilterListMenu.h"
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable.h"
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable_RowItem.h"
#include "library/filters/dropdown/DropDownFilter_Btn.h"
#include "library/filters/foldable/FoldableTagsFilter_BtnMore.h"
#include "library/filters/foldable/FoldableTagsFilter_RowItem.h"
#include "library/filters/foldable/TagsFilterMenuTitle.h"
#include "library/filters/tags/FoldableTagsFilterSpace.h"
#include "library/filters/tags/FoldableTagsFilterStyle.h"
#include "library/filters/tags/FoldableTagsFilter_AllItemsList_Style.h"
#include "library/filters/tags/FoldableTagsFilter_SceneType.h"
#include "library/filters/tags/FoldableTagsFilter_SceneType_RowItem.h"
#include "library/scenes/MainPageMatForBrand_Searcher.h"
#include "library/scenes/MainPageMatForBrand_Searcher_ComboBox.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/KeyTyping.h"
#include "support/ListLoads.h"
#include "support/SimServer.h"
#include "support/WaitUntil.h"
#include "tools/layout-check/LayoutCheck.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QKeyEvent>
#include <QTextDocument>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

// Drives the filter widgets with mouse and keys and checks their rows, signals and sizes.
// SceneParams builds a reply, the scene driver parses it into its lists, and a widget's Refresh or
// show starts a load that reads them. Settle must follow before rows are read, since loads finish
// outside the test's own calls. The driver and the version hub are singletons shared by the
// widgets under test, and raising the hub's counter makes the next Refresh load again.
void VoqInitResources();

namespace {

// A "room/sceneParams" reply with these styles (189), spaces (187) and brands.
std::string SceneParams(const QStringList &styles, int spaces, const std::string &brands = "[]")
{
    // Style ids count from 1 in the order given, so the second style has id 2; the tests rely on
    // this when they check a reported choice.
    std::string styleItems;
    for (int i = 0; i < styles.size(); ++i)
        styleItems += (i ? "," : "") + QString(R"({"id":%1,"name":"%2"})").arg(i + 1).arg(styles[i]).toStdString();
    std::string spaceItems;
    // Each space gets its own first character followed by the same second one, so the names differ
    // but are all two characters long and equally wide.
    for (int i = 0; i < spaces; ++i)
        spaceItems += (i ? "," : "") + QString(R"({"id":%1,"name":"%2厅"})").arg(i + 1).arg(QChar(0x4e00 + i)).toStdString();
    // The brands go in as raw JSON, so the caller must pass the text of a whole array; the default
    // is an empty one.
    return R"({"success":true,"result":{"attrbuteList":[{"id":189,"itemList":[)" + styleItems
           + R"(]},{"id":187,"itemList":[)" + spaceItems + R"(]}],"brandList":)" + brands + "}}";
}

// Reads a text row's label or a brand row's name, in the order of the rows. A row of another class
// adds nothing, so the size of the result counts just these two kinds.
QStringList RowTexts(IF_FoldableTagsFilter_ViewTable *table)
{
    QStringList texts;
    for (QWidget *row : table->row_list()) {
        if (auto *text = qobject_cast<FoldableTagsFilter_RowItem *>(row))
            texts << text->Label()->text();
        else if (auto *logo = qobject_cast<FoldableTagsFilterBrand_RowItem *>(row))
            texts << logo->Name();
    }
    return texts;
}

// Gives each test a fresh page as parent for its widgets, while driver and hub are the shared
// instances.
class FilterWidgets : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        // The base goes first, and a fatal failure in it ends this SetUp before the singletons are
        // touched.
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        hub = MMSCMibSingleton<UiDriverManager>::instance();
        page = std::make_unique<QWidget>();
        page->resize(1100, 600);
    }
    void TearDown() override
    {
        // The page goes first and takes its child widgets with it. Loads they started may still be
        // running, so these are waited for before the base tears its part down.
        page.reset();
        WaitForListLoads();
        PrivateDataDirTest::TearDown();
    }
    void Lists(const QStringList &styles, int spaces = 0, const std::string &brands = "[]")
    {
        // A failed assertion here only leaves this helper; the calling test goes on with whatever
        // lists the driver holds.
        ASSERT_TRUE(driver->ParseSceneQueryParams(SceneParams(styles, spaces, brands), "Test"));
    }
    // A load through to its rows.
    static void Settle()
    {
        // Waiting lets the loads finish, and the events then deliver their results to the widgets
        // on this thread. Both steps are needed, in this order, before rows are checked.
        WaitForListLoads();
        QCoreApplication::processEvents();
    }

    // Neither singleton is owned by the fixture, so TearDown leaves both pointers alone.
    Voq_VR_DataDriver *driver = nullptr;
    UiDriverManager *hub = nullptr;
    std::unique_ptr<QWidget> page;
};

// Refresh compares the version the line has loaded with the hub's counter and loads only when they
// differ. A changed list alone is therefore not noticed.
TEST_F(FilterWidgets, TheLineLoadsOncePerSignInOrWhenForced)
{
    Lists({"现代", "北欧"});
    auto *filter = new FoldableTagsFilterStyle(189, page.get(), 880);
    // With the page as parent, the filter is deleted when TearDown resets the page.
    filter->setParent(page.get());
    // The version -1 differs from a counter of 0, which is why the very first Refresh loads.
    EXPECT_EQ(filter->UiVersion(), -1);
    EXPECT_TRUE(filter->ViewTable()->row_list().isEmpty());

    filter->Refresh();  // counter 0: the first refresh loads
    Settle();
    EXPECT_EQ(RowTexts(filter->ViewTable()), QStringList({"现代", "北欧"}));
    EXPECT_EQ(filter->UiVersion(), 0);

    Lists({"简约"});
    filter->Refresh();  // unchanged counter: nothing
    Settle();
    EXPECT_EQ(RowTexts(filter->ViewTable()), QStringList({"现代", "北欧"}));

    // Calls the slot directly in place of a click on a row, to have a choice that the sign-in can
    // clear.
    filter->slot_my_item_clicked(2, "北欧");
    ASSERT_EQ(filter->GetChoosedId(), 2);
    hub->BumpUiVersion("UiVer_Public");  // a sign-in
    filter->Refresh();
    // Checked before Settle on purpose: the choice is dropped by Refresh itself and not when the
    // new rows arrive.
    EXPECT_EQ(filter->GetChoosedId(), 0);
    Settle();
    EXPECT_EQ(RowTexts(filter->ViewTable()), QStringList({"简约"}));
    EXPECT_EQ(filter->UiVersion(), 1);

    Lists({"新中式", "现代"});
    filter->Refresh();
    Settle();
    EXPECT_EQ(RowTexts(filter->ViewTable()), QStringList({"简约"}));
    filter->SetUiVersion(-1);  // forced
    filter->Refresh();
    Settle();
    EXPECT_EQ(RowTexts(filter->ViewTable()), QStringList({"新中式", "现代"}));

    // A list that does not parse leaves the line as it was.
    ASSERT_FALSE(driver->ParseSceneQueryParams("<html>", "Test"));
    filter->SetUiVersion(-1);
    filter->Refresh();
    Settle();
    // The forced load ran without a usable reply, and the rows of the last good list are still
    // there.
    EXPECT_EQ(RowTexts(filter->ViewTable()), QStringList({"新中式", "现代"}));
}

// Tags of two characters are 63 wide: thirteen make 819 and fourteen 882. The button for more
// appears only when a tag had to be left out.
TEST_F(FilterWidgets, FourteenSpacesShowThirteenAndMore)
{
    Lists({"现代"}, 14);
    auto *spaces = new FoldableTagsFilterSpace(187, page.get());
    spaces->setParent(page.get());
    page->show();
    // Visibility is asked relative to the line, so the answer depends on the button's own state
    // and not on whether the window is on screen.
    EXPECT_FALSE(spaces->MoreButton()->isVisibleTo(spaces));
    spaces->Refresh();
    Settle();
    EXPECT_EQ(RowTexts(spaces->ViewTable()).size(), 13);
    EXPECT_TRUE(spaces->MoreButton()->isVisibleTo(spaces));
    EXPECT_EQ(spaces->MoreButton()->TextLabel()->text(), "更多");

    // The same list on a style line of 670 fits ten.
    ASSERT_TRUE(driver->ParseSceneQueryParams(
        SceneParams(QStringList({"客厅", "卧室", "餐厅", "书房", "茶室", "厨房", "玄关", "阳台", "儿童", "衣帽", "卫浴"}), 0),
        "Test"));
    // Both lines read the same eleven names: at 670 ten make 630 and the eleventh would reach 693,
    // while 693 still fits into 880.
    auto *narrow = new FoldableTagsFilterStyle(189, page.get(), 670);
    narrow->setParent(page.get());
    auto *wide = new FoldableTagsFilterStyle(189, page.get(), 880);
    wide->setParent(page.get());
    narrow->Refresh();
    wide->Refresh();
    Settle();
    EXPECT_EQ(RowTexts(narrow->ViewTable()).size(), 10);
    EXPECT_TRUE(narrow->MoreButton()->isVisibleTo(narrow));
    EXPECT_EQ(RowTexts(wide->ViewTable()).size(), 11);
    EXPECT_FALSE(wide->MoreButton()->isVisibleTo(wide));

    // "更多" reports the current choice.
    QSignalSpy more(narrow, &FoldableTagsFilter::sinal_btn_more_clicked);
    // The choice is set first, because the click on the button sends the line's current id and
    // text along for the popup to use.
    narrow->slot_my_item_clicked(3, "餐厅");
    QTest::mouseClick(narrow->MoreButton(), Qt::LeftButton);
    ASSERT_EQ(more.count(), 1);
    EXPECT_EQ(more.last(), QList<QVariant>({3, "餐厅"}));
}

// A choice sends two signals, one with id and text and one with title and text. Clearing through
// the slot sends only the first, and the page's reset sends neither.
TEST_F(FilterWidgets, AChoiceIsReportedOnceAndClearedOnRequest)
{
    Lists({"现代", "北欧"});
    auto *filter = new FoldableTagsFilterStyle(189, page.get(), 880);
    filter->setParent(page.get());
    // The title is sent with each chosen value, so it has to be set before the click.
    filter->SetTitle("风格:");
    filter->Refresh();
    Settle();
    QSignalSpy changed(filter, &FoldableTagsFilter::signals_clicked_tag_changed);
    QSignalSpy value(filter, &FoldableTagsFilter::sinal_FilterMenuValueChanged);

    // Row 1 is the second style, whose id is 2.
    auto *row = qobject_cast<FoldableTagsFilter_RowItem *>(filter->ViewTable()->row_list().at(1));
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->Label(), Qt::LeftButton);
    QTest::mouseClick(row->Label(), Qt::LeftButton);  // the same tag again
    // The second click finds its tag already chosen and sends nothing, so a repeated click causes
    // no second report.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last(), QList<QVariant>({2, "北欧"}));
    ASSERT_EQ(value.count(), 1);
    EXPECT_EQ(value.last(), QList<QVariant>({"风格:", "北欧"}));
    EXPECT_EQ(filter->GetChoosedId(), 2);

    filter->slot_clear_choose();  // the chip's clear button
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last(), QList<QVariant>({0, ""}));
    // The value signal stays at one: clearing is reported to listeners of the id only.
    EXPECT_EQ(value.count(), 1);
    // The same row counts as a change now because clearing set the chosen id back to 0.
    QTest::mouseClick(row->Label(), Qt::LeftButton);  // a change again
    EXPECT_EQ(changed.count(), 3);

    filter->ClearChoose();  // the page's reset: silent
    EXPECT_EQ(filter->GetChoosedId(), 0);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(value.count(), 2);
}

// The chip shows a title with its value and hides for an empty value or one that begins with "全部".
// Its width is 14 for each character of both texts plus 52, so four characters after a title of
// three give 56 + 42 + 52 = 150.
TEST_F(FilterWidgets, TheChipFollowsTheValue)
{
    TagsFilterMenuTitle chip(page.get());
    EXPECT_EQ(chip.width(), 120);
    QSignalSpy cleared(&chip, &TagsFilterMenuTitle::signal_clear_choose);
    // A child widget is visible only while its window is, so the page must be shown before
    // isVisible can tell anything about the chip.
    page->show();
    const struct
    {
        const char *title;
        const char *value;
        bool shown;
        int width;
    } cases[] = {
        {"风格:", "简约", true, 122},       // 14 x 2 + 14 x 3 + 52
        {"品牌:", "木作工坊", true, 150},
        {"风格:", "全部", false, 150},      // hidden, width kept
        {"风格:", "全部风格", false, 150},
        {"空间:", "", false, 150},
        {"空间:", "餐厅", true, 122},
    };
    // The rows build on each other: the hidden ones keep the 150 of the row before them, and the
    // last one leaves the chip shown for the click below.
    for (const auto &c : cases) {
        chip.Slot_UpdateTitleValue(c.title, c.value);
        EXPECT_EQ(chip.isVisible(), c.shown) << c.value;
        EXPECT_EQ(chip.width(), c.width) << c.value;
        if (c.shown) {
            EXPECT_EQ(chip.TitleText(), c.title);
            EXPECT_EQ(chip.ValueText(), c.value);
        }
    }
    // The chip hides itself on this click and sends its signal once; it does not wait for the
    // filter to send an empty value back.
    QTest::mouseClick(chip.ClearButton(), Qt::LeftButton);
    EXPECT_FALSE(chip.isVisible());
    EXPECT_EQ(cleared.count(), 1);
}

// The popup keeps its rows between showings and loads again only after ResetLoaded or through the
// slot that refreshes. A tag closes it, while the link for everything leaves it open.
TEST_F(FilterWidgets, TheAllStylesPopupLoadsOnceAndReportsTags)
{
    Lists({"现代", "北欧", "简约"});
    FoldableTagsFilter_AllItemsList_Style popup(page.get());
    page->show();
    QSignalSpy chosen(&popup, &IF_FoldableTagsFilter_AllItemsList::signals_clicked_tag_changed);
    // The arguments are a choice as the button for more sends it; 0 and an empty text mean that
    // nothing is chosen.
    popup.Slot_ShowMe(0, "");
    Settle();
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(RowTexts(popup.ViewTable()), QStringList({"现代", "北欧", "简约"}));

    Lists({"新中式"});
    popup.Slot_ShowMe(0, "");
    Settle();
    // Still the three old rows, although the driver's list now has one: a plain second showing
    // does not load.
    EXPECT_EQ(RowTexts(popup.ViewTable()).size(), 3);
    popup.ResetLoaded();
    popup.Slot_ShowMe(0, "");
    Settle();
    EXPECT_EQ(RowTexts(popup.ViewTable()), QStringList({"新中式"}));
    Lists({"现代", "北欧"});
    // No ResetLoaded is needed before this slot, since it loads even when the popup has its rows
    // already.
    popup.Slot_ShowMeAndRefresh(0, "");
    Settle();
    EXPECT_EQ(RowTexts(popup.ViewTable()), QStringList({"现代", "北欧"}));

    // The link reports id 0 with an empty text, the same pair a cleared line sends.
    QTest::mouseClick(popup.SelectAllLink(), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.last(), QList<QVariant>({0, ""}));
    EXPECT_TRUE(popup.isVisible());

    auto *row = qobject_cast<FoldableTagsFilter_RowItem *>(popup.ViewTable()->row_list().at(1));
    QTest::mouseClick(row->Label(), Qt::LeftButton);
    ASSERT_EQ(chosen.count(), 2);
    EXPECT_EQ(chosen.last(), QList<QVariant>({2, "北欧"}));
    EXPECT_FALSE(popup.isVisible());
}

// A letter only narrows what the popup lists and reports no choice. The link for everything
// reports id 0, releases the letter and brings back the whole list.
TEST_F(FilterWidgets, TheBrandPopupNarrowsByLetterAndSelectAllRestores)
{
    // Two brands test the limits of letter B: 62 has a small "b" and 68 has no rooms. Neither may
    // appear under it, and 68 not in the whole list either.
    const std::string brands = R"([{"id":7,"name":"品牌演示","hasRooms":true,"industryid":31,"acronymy":"P"},
        {"id":60,"name":"百安居","hasRooms":true,"industryid":32,"acronymy":"B"},
        {"id":62,"name":"贝壳家居","hasRooms":true,"industryid":31,"acronymy":"b"},
        {"id":68,"name":"林氏木业","hasRooms":false,"industryid":32,"acronymy":"B"}])";
    Lists({}, 0, brands);
    FoldableTagsFilter_AllItemsList_BrandScene popup(page.get());
    QSignalSpy chosen(&popup, &IF_FoldableTagsFilter_AllItemsList::signals_clicked_tag_changed);
    popup.Slot_ShowMe(0, "");
    Settle();
    EXPECT_EQ(RowTexts(popup.ViewTable()), QStringList({"品牌演示", "百安居", "贝壳家居"}));

    // A letter starts a new load, so the rows can be read only after Settle.
    QTest::mouseClick(popup.Letters()->Button(1), Qt::LeftButton);  // B
    Settle();
    EXPECT_EQ(RowTexts(popup.ViewTable()), QStringList({"百安居"}));
    EXPECT_TRUE(popup.Letters()->Button(1)->isSelected());
    EXPECT_EQ(chosen.count(), 0);

    QTest::mouseClick(popup.SelectAllLink(), Qt::LeftButton);
    Settle();
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.last(), QList<QVariant>({0, ""}));
    EXPECT_FALSE(popup.Letters()->Button(1)->isSelected());
    EXPECT_EQ(RowTexts(popup.ViewTable()), QStringList({"品牌演示", "百安居", "贝壳家居"}));

    // A logo click reports the brand's name.
    auto *logo = qobject_cast<IF_FoldableTagsFilter_RowItem *>(popup.ViewTable()->row_list().at(2));
    // The click goes to the label inside the row, as the logo and not the row widget takes the
    // mouse.
    QTest::mouseClick(logo->findChild<Clickable_QLabel *>(), Qt::LeftButton);
    EXPECT_EQ(chosen.last(), QList<QVariant>({62, "贝壳家居"}));
}

// A brand's logo from the picture cache is decoded off the GUI thread (a
// line of brands is built at once) and shown as it is, never enlarged; a
// cached logo that does not decode is fetched again.
TEST_F(FilterWidgets, ABrandLogoDecodesOffTheWindowsThread)
{
    // The server counts the requests for each logo, which tells a picture read from the cache from
    // a fetched one. It is declared outside the loop and so outlives the rows that use it.
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    struct Case
    {
        const char *name;
        bool decodes;
        size_t requests;
    };
    const Case cases[] = {{"a whole cached logo", true, 0}, {"a cached logo that does not decode", false, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own path, so neither the cached file nor the request count of one can
        // reach the other.
        const std::string path = std::string("/static/png/40x20/logo-") + (c.decodes ? "a" : "b") + ".png";
        const QString url = QString::fromStdString(server.origin() + path);
        // The cache file is found from the address, so this must be the very address the row is
        // given below.
        const QString cached = PictureCacheFile::LocalPath(url);
        ASSERT_FALSE(cached.isEmpty());
        // Neither QImage nor QFile creates missing folders, so the cache folder has to exist
        // before the picture is written.
        QDir().mkpath(QFileInfo(cached).path());
        if (c.decodes) {
            QImage green(40, 20, QImage::Format_RGB32);
            green.fill(Qt::green);
            ASSERT_TRUE(green.save(cached, "PNG"));
        } else {
            // The file exists but holds no picture. It is closed at the end of this block, so its
            // content is on disk before the row looks for it.
            QFile broken(cached);
            ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
            broken.write("not a picture");
        }

        // Built only after the cache file is in place, since setting the item starts the look into
        // the cache.
        FoldableTagsFilterBrand_RowItem row(page.get());
        row.SetItemData(7, QString(R"({"id":7,"name":"品牌演示","logo":"%1"})").arg(url));
        // No events have run since the item was set, so a picture present here would have been
        // decoded within the call.
        EXPECT_TRUE(row.LogoLabel()->pixmap(Qt::ReturnByValue).isNull()) << "nothing decoded on the GUI thread";
        // Waits for the picture and for the end of a download, because the number of requests is
        // final only once both hold.
        ASSERT_TRUE(
            WaitUntil([&] { return !row.LogoLabel()->pixmap(Qt::ReturnByValue).isNull() && !row.Downloader(); }));
        EXPECT_EQ(row.LogoLabel()->pixmap(Qt::ReturnByValue).size(), QSize(40, 20)) << "never enlarged";
        // None for the whole logo, which came from the cache, and exactly one for the broken one.
        EXPECT_EQ(server.sim().requestsTo(path).size(), c.requests);
        EXPECT_EQ(row.Name(), QStringLiteral("品牌演示"));
        // The tool tip holds the name converted from plain text, so characters such as "<" in a
        // name are displayed and not read as markup.
        EXPECT_EQ(row.LogoLabel()->toolTip(), Qt::convertFromPlainText(QStringLiteral("品牌演示")));
    }
}

// The chooser shows its whole list as segments with one always chosen, 0 at the start. Refresh
// builds them from the driver's list, so the reply has to be parsed before it.
TEST_F(FilterWidgets, TheSegmentChooser)
{
    FoldableTagsFilter_SceneType price(Voq_VR_DataDriver::FilterPrice, page.get());
    // The fixed lists come with the scene parameters.
    Lists({});
    QSignalSpy changed(&price, &FoldableTagsFilter_SceneType::signals_clicked_tag_changed);
    price.Refresh();
    price.Refresh();  // builds once
    // The keys are the ids of the entries, and a negative one is allowed: -1 stands beside 0 and
    // 1.
    ASSERT_EQ(price.Segments().keys(), QList<int>({-1, 0, 1}));
    EXPECT_EQ(price.Segments().value(-1)->Text(), "免费");
    EXPECT_TRUE(price.Segments().value(0)->IsChosen());
    EXPECT_EQ(price.Segments().value(0)->width(), 52);
    EXPECT_EQ(price.size(), QSize(278, 24));

    QTest::mouseClick(price.Segments().value(1)->TextLabel(), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last(), QList<QVariant>({1, "付费"}));
    EXPECT_TRUE(price.Segments().value(1)->IsChosen());
    EXPECT_FALSE(price.Segments().value(0)->IsChosen());
    // The mark takes clicks just as the text does, but this segment is already chosen and so
    // nothing is sent.
    QTest::mouseClick(price.Segments().value(1)->Mark(), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(price.GetChoosedId(), 1);

    // Moves the choice back to segment 0 without a signal, so the caller has to act on the reset
    // itself.
    price.ClearChoose();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(price.GetChoosedId(), 0);
    EXPECT_TRUE(price.Segments().value(0)->IsChosen());
    EXPECT_FALSE(price.Segments().value(1)->IsChosen());

    // A list that never loaded: "全部" alone.
    FoldableTagsFilter_SceneType empty(999, page.get());
    empty.Refresh();
    EXPECT_EQ(empty.Segments().keys(), QList<int>({0}));
}

// Button and menu are separate widgets joined by BindListMenu: the button opens the menu and works
// out its place, and the menu holds the entries and the choice.
TEST_F(FilterWidgets, TheDropDown)
{
    ASSERT_TRUE(driver->ParseSceneQueryParams(SceneParams({}, 0), "Test"));
    auto *button = new DropDownFilter_Btn(page.get(), "行业");
    auto *menu = new DropDownFilterListMenu(Voq_VR_DataDriver::FilterIndustryBrands, page.get());
    menu->setFixedSize(72, 184);
    // This text names the entry with id 0 and has to be set before Refresh, whose load builds the
    // rows.
    menu->SetAllItemText("行业");
    button->BindListMenu(menu);
    button->move(40, 30);
    page->show();
    EXPECT_EQ(button->size(), QSize(72, 32));
    QSignalSpy changed(menu, &DropDownFilterListMenu::signals_clicked_tag_changed);

    menu->Refresh();  // nothing stored yet: the all-entry alone
    Settle();
    ASSERT_TRUE(WaitUntil([&] { return menu->List()->row_list().size() == 1; }));

    hub->BumpUiVersion("UiVer_Public");
    menu->Refresh();
    Settle();
    // The menu stores the counter it loaded for, here 1 after a single raise from 0.
    EXPECT_EQ(menu->LoadedVersion(), 1);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(menu->isVisible());
    // The menu opens below the button, at the button's height of 32 plus a gap of 10.
    EXPECT_EQ(button->MenuPosition(), button->mapToGlobal(QPoint(0, 0)) + QPoint(0, 32 + 10));
    auto rows = menu->List()->row_list();
    ASSERT_EQ(rows.size(), 1);
    auto *all = qobject_cast<DropDownFilterListMenu_ViewTable_RowItem *>(rows[0]);
    EXPECT_EQ(all->NameLabel()->text(), "行业");
    EXPECT_TRUE(all->IsChosenLook());
    QTest::mouseClick(all->NameLabel(), Qt::LeftButton);  // already chosen
    // The entry for everything is chosen from the start, so clicking it changes nothing, sends
    // nothing and leaves the menu open.
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(menu->isVisible());

    // The title bar's look opens 10 pixels left and 20 below.
    QMap<QString, QString> styles = button->StyleMap();
    styles.insert("x", "-10");
    styles.insert("y", "20");
    button->SetStyleMap(styles);
    // The y offset replaces the gap of 10 and is still added to the button's height: 32 + 20 = 52
    // below its top edge.
    EXPECT_EQ(button->MenuPosition(), button->mapToGlobal(QPoint(0, 0)) + QPoint(-10, 32 + 20));
}

// A new choice is sent once, closes the menu and puts its text on the button, while a repeated one
// does nothing. Clearing is silent and takes one call on the menu and one on the button.
TEST_F(FilterWidgets, TheDropDownChoosesOnceAndClears)
{
    // Industries as "room/industryBrand" gives them.
    driver->SetText("ApiGetSceneIndustryParams", "CurrentIndustryId", "0");
    auto *button = new DropDownFilter_Btn(page.get(), "全国");
    // The number picks the list by its id, so it must match the one in the reply below.
    auto *menu = new DropDownFilterListMenu(672, page.get());
    menu->SetAllItemText("全国");
    button->BindListMenu(menu);
    ASSERT_TRUE(driver->ParseSceneQueryParams(
        R"({"success":true,"result":{"attrbuteList":[{"id":672,"itemList":[{"id":1,"name":"北京"},{"id":5,"name":"杭州"}]}],"brandList":[]}})",
        "Test"));
    QSignalSpy changed(menu, &DropDownFilterListMenu::signals_clicked_tag_changed);
    page->show();
    menu->Refresh();
    Settle();
    // Two cities and the entry for everything make three rows.
    ASSERT_TRUE(WaitUntil([&] { return menu->List()->row_list().size() == 3; }));
    // Looks the row up anew on each call, so no pointer is kept over a rebuild of the rows.
    auto row = [&](int i) { return qobject_cast<DropDownFilterListMenu_ViewTable_RowItem *>(menu->List()->row_list()[i]); };
    EXPECT_EQ(row(0)->NameLabel()->text(), "全国");

    menu->show();
    QTest::mouseClick(row(2)->NameLabel(), Qt::LeftButton);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.last(), QList<QVariant>({5, "杭州"}));
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(button->text(), "杭州");
    // The width stays at 72 with the chosen text on the button.
    EXPECT_EQ(button->width(), 72);
    EXPECT_TRUE(row(2)->IsChosenLook());
    EXPECT_FALSE(row(0)->IsChosenLook());

    menu->show();
    QTest::mouseClick(row(2)->NameLabel(), Qt::LeftButton);  // again: nothing, stays open
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(menu->isVisible());
    QTest::mouseClick(row(0)->NameLabel(), Qt::LeftButton);  // the all-entry after another
    ASSERT_EQ(changed.count(), 2);
    // Going back to everything is reported with id 0 and the text of that entry, not with an empty
    // text as the tag lines do.
    EXPECT_EQ(changed.last(), QList<QVariant>({0, "全国"}));

    QTest::mouseClick(row(1)->NameLabel(), Qt::LeftButton);
    ASSERT_EQ(menu->ChosenId(), 1);
    menu->ClearAndHide();
    button->ClearValue();
    // The third signal came from the click on row 1; ClearAndHide and ClearValue added none.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(menu->ChosenId(), 0);
    EXPECT_EQ(button->text(), "全国");
    EXPECT_TRUE(row(0)->IsChosenLook());
    EXPECT_FALSE(row(1)->IsChosenLook());
    EXPECT_FALSE(menu->isVisible());
}

// The pop-up at both of its sizes over a list longer than it: the rows scroll
// up and down only, the first five in sight whole, and the layout check finds
// nothing in the open pop-up.
TEST_F(FilterWidgets, TheDropDownShowsFiveWholeRowsWithoutASidewaysBar)
{
    ASSERT_TRUE(driver->ParseSceneQueryParams(
        R"({"success":true,"result":{"attrbuteList":[{"id":672,"itemList":[{"id":1,"name":"北京"},)"
        R"({"id":2,"name":"上海"},{"id":3,"name":"深圳"},{"id":4,"name":"广州"},{"id":5,"name":"杭州"},)"
        R"({"id":6,"name":"南京"},{"id":7,"name":"成都"}]}],"brandList":[]}})",
        "Test"));
    hub->BumpUiVersion("UiVer_Public");
    const QSize sizes[] = {{72, 184}, {88, 184}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(size.width());
        auto *menu = new DropDownFilterListMenu(672, page.get());
        menu->setFixedSize(size);
        menu->SetAllItemText("全国");
        page->show();
        menu->Refresh();
        Settle();
        // Seven cities and the entry for everything make eight rows, more than the five that must
        // be in sight.
        ASSERT_TRUE(WaitUntil([&] { return menu->List()->row_list().size() == 8; }));
        menu->show();
        // Lets the layout and the scroll bars settle, since the positions below are read from the
        // shown widgets.
        QCoreApplication::processEvents();
        QScrollArea *area = menu->List()->scroll_area();
        EXPECT_TRUE(area->verticalScrollBar()->isVisible());
        EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
        const QRect sight = area->viewport()->rect();
        for (int i = 0; i < 5; ++i) {
            QWidget *row = menu->List()->row_list()[i];
            // The row's place is converted to the viewport's coordinates; contains() then fails as
            // soon as one edge is cut off.
            const QRect at(row->mapTo(area->viewport(), QPoint(0, 0)), row->size());
            EXPECT_TRUE(sight.contains(at)) << i << ": " << at.x() << "," << at.y() << " " << at.width() << "x"
                                            << at.height() << " in " << sight.width() << "x" << sight.height();
        }
        const QStringList findings = LayoutCheck::Check(menu, LayoutCheck::PageAllowances());
        EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
        menu->hide();
        // Removed at the end of each round, so the second size is checked on a menu of its own.
        delete menu;
    }
}

// A search is skipped when its trimmed text equals the last one and no more than five seconds have
// passed. Return and the button share this rule, while the signal for typed text is sent without
// it.
TEST_F(FilterWidgets, TheSearcherSkipsTheSameTextWithinFiveSeconds)
{
    MainPageVRSceneLib_Searcher searcher(page.get());
    QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    // The clock holds a reference to now, so changing that variable moves the searcher's time and
    // the test never has to wait.
    searcher.SetClock([&now] { return now; });
    QSignalSpy ok(&searcher, &MainPageVRSceneLib_Searcher::signal_click_btn_ok);
    QSignalSpy key(&searcher, &MainPageVRSceneLib_Searcher::signal_search_key_changed);
    EXPECT_EQ(searcher.size(), QSize(208, 32));
    page->show();

    TypeKeys(searcher.Box(), "客厅");
    // One signal for each of the two characters typed, and no search until it is asked for.
    EXPECT_EQ(key.count(), 2);
    EXPECT_EQ(key.last(), QList<QVariant>({"客厅"}));
    EXPECT_EQ(ok.count(), 0);

    // Time and totals add up from step to step. The skipped press at 5 seconds does not restart
    // the wait: one second later, 6 after the last search sent, the same text goes out again.
    const struct
    {
        int advance;
        const char *text;
        int emitted;
    } steps[] = {
        {0, nullptr, 1},    // a new text
        {5, nullptr, 1},    // the same within 5 s
        {1, nullptr, 2},    // 6 s after the last search
        {0, "  客厅  ", 2}, // blanks do not make it new
        {0, "卧室", 3},
        {0, "", 4},
        {0, "", 4},
    };
    for (const auto &s : steps) {
        now = now.addSecs(s.advance);
        // A null text leaves the box as it is, whereas an empty one clears it and counts as a new
        // text to search for.
        if (s.text)
            searcher.Box()->setText(s.text);
        Key(searcher.Box(), Qt::Key_Return);
        EXPECT_EQ(ok.count(), s.emitted) << (s.text ? s.text : "(same)");
    }
    QTest::mouseClick(searcher.Button(), Qt::LeftButton);  // the button, same text, same second
    EXPECT_EQ(ok.count(), 4);
    // Six seconds on, the unchanged empty text is searched for again, this time by the button.
    now = now.addSecs(6);
    QTest::mouseClick(searcher.Button(), Qt::LeftButton);
    EXPECT_EQ(ok.count(), 5);

    searcher.Box()->setText("书房");
    searcher.ClearSearchKey();
    EXPECT_EQ(searcher.Box()->text(), "");
    // Clearing the box is announced like typing, so a listener to the key signal learns that the
    // text is gone.
    EXPECT_EQ(key.last(), QList<QVariant>({""}));
    EXPECT_EQ(searcher.LastSearchText(), "");

    MainPageMatForBrand_Searcher brand(page.get());
    EXPECT_EQ(brand.size(), QSize(238, 32));
    // The code is not the position in the chooser: the first entry gives "2" and the second "1".
    // Clearing the search also returns the chooser to its first entry.
    EXPECT_EQ(brand.FieldCode(), "2");
    brand.Chooser()->setCurrentIndex(1);
    EXPECT_EQ(brand.FieldCode(), "1");
    brand.ClearSearchKey();
    EXPECT_EQ(brand.FieldCode(), "2");
}

} // namespace
