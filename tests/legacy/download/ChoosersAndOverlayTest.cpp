// The drop-down chooser and its list, the default-drag chooser, and the
// front-level overlay with its one popup, shown through the hub.
#include "legacy/download/FrontLevelWidgetsContainer.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/widgets/MyUiDragEnableChooser.h"
#include "legacy/widgets/MyUiDropChooser.h"
#include "legacy/widgets/MyUiDropChooserListMenu.h"
#include "shell/SignedInHubTest.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/C_TextButton.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Keys are the running count 0, 1, 2..., not the ids: a QMap is walked in key order, so the
// entries keep the order of the list, and two entries with the same id both stay in the map.
QMap<int, TagItemDataModel> ListedEntries(const QList<QPair<int, QString>> &list)
{
    QMap<int, TagItemDataModel> entries;
    for (const auto &e : list) {
        TagItemDataModel entry;
        entry.Set_Id(e.first);
        entry.Set_Name(e.second);
        entries.insert(entries.size(), entry);
    }
    return entries;
}

TEST(DropChooser, TheListGrowsWithItsEntries)
{
    // Both heights follow the count: the panel is 30 px an entry plus 10, and the list is 6 px
    // larger than the panel each way. Three entries give 3 * 30 + 10 = 100 and 106; five give 160
    // and 166.
    const struct
    {
        int n;
        QSize list;
        QSize panel;
    } cases[] = {{3, {106, 106}, {100, 100}}, {5, {106, 166}, {100, 160}}, {1, {106, 46}, {100, 40}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.n);
        QList<QPair<int, QString>> list;
        for (int i = 0; i < c.n; ++i)
            list << qMakePair(i, QString("e%1").arg(i));
        MyUiDropChooser chooser(nullptr, 301, ListedEntries(list), QString::fromUtf8("模型类型"));
        EXPECT_EQ(chooser.size(), QSize(86, 20));
        EXPECT_EQ(chooser.List()->size(), c.list);
        EXPECT_EQ(chooser.List()->Panel()->size(), c.panel);
        EXPECT_EQ(chooser.List()->findChildren<C_TextButton *>().size(), c.n);
    }
}

TEST(DropChooser, AChoiceShowsItsNameOrTheGreyTitleAndIsReported)
{
    // Id 2 is there twice on purpose: choosing it must show ".max", the first of the two names,
    // not "dup".
    MyUiDropChooser chooser(nullptr, 305,
                            ListedEntries({{-1, QString::fromUtf8("所有")}, {1, ".skp"}, {2, ".max"}, {2, "dup"}}),
                            QString::fromUtf8("模型类型"));
    QSignalSpy chosen(&chooser, &MyUiDropChooser::signal_choose_new);
    // Entry -1 brings back the grey title instead of its own name. Entry 7 is in no list: the
    // label goes empty but still takes the blue of a choice, and the signal goes out all the same.
    const struct
    {
        int entry;
        const char *text;
        const char *style;
    } cases[] = {
        {2, ".max", "color:rgb(0,98,157);font:14px;"},
        {-1, "模型类型", "color:rgb(51,51,51);font:14px;"},
        {1, ".skp", "color:rgb(0,98,157);font:14px;"},
        {7, "", "color:rgb(0,98,157);font:14px;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry);
        chooser.List()->slot_cbtn_clicked(c.entry);
        EXPECT_EQ(chooser.TitleLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(chooser.TitleLabel()->styleSheet(), c.style);
        EXPECT_EQ(chosen.last(), (QList<QVariant>{305, c.entry}));
    }
    EXPECT_EQ(chosen.count(), 4);
    // Changing the shown title directly must not count as a choice, so the spy stays at four. The
    // label was empty after entry 7, which makes the returning title a real change.
    chooser.slot_change_title_name_show(-1);
    EXPECT_EQ(chooser.TitleLabel()->text(), QString::fromUtf8("模型类型"));
    EXPECT_EQ(chosen.count(), 4);
}

TEST(DropChooser, APressAndReleaseOpensTheListBelowIt)
{
    MyUiDropChooser chooser(nullptr, 1, ListedEntries({{0, "a"}, {1, "b"}, {2, "c"}}), "t");
    chooser.move(200, 100);
    chooser.show();
    QTest::mouseClick(&chooser, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(chooser.List()->isVisible());
    EXPECT_EQ(chooser.List()->size(), QSize(106, 106));
    // Choosing an entry also closes the list.
    chooser.List()->slot_cbtn_clicked(1);
    EXPECT_FALSE(chooser.List()->isVisible());
}

TEST(DragChooser, AClickReportsTheTypeUntilChosen)
{
    // Only type 2 has the MAX tool tip; 0, 1 and 3 share the SKP one.
    for (int type : {2, 1, 0, 3}) {
        SCOPED_TRACE(type);
        MyUiDragEnableChooser chooser(nullptr, type);
        EXPECT_EQ(chooser.size(), QSize(32, 32));
        EXPECT_EQ(chooser.toolTip(), QString::fromUtf8(type == 2 ? "设置默认拖拽模型为MAX" : "设置默认拖拽模型为SKP"));
        QSignalSpy clicks(&chooser, &MyUiDragEnableChooser::signal_chooser_clicked);
        QTest::mouseClick(chooser.Button(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_EQ(clicks.count(), 1);
        EXPECT_EQ(clicks.last().at(0).toInt(), type);
        // While chosen, the button is in state 3 and a click reports nothing: the count stays at 1
        // here and reaches 2 only after SetChosen(false).
        chooser.SetChosen(true);
        EXPECT_EQ(chooser.Button()->state(), 3);
        QTest::mouseClick(chooser.Button(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(clicks.count(), 1);
        chooser.SetChosen(false);
        QTest::mouseClick(chooser.Button(), Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(clicks.count(), 2);
        chooser.ShowUnavailable();
        // The chooser itself is never shown, so isVisible() would be false for both children;
        // isHidden() tells which one was hidden explicitly.
        EXPECT_TRUE(chooser.Button()->isHidden());
        EXPECT_FALSE(chooser.UnavailablePicture()->isHidden());
        EXPECT_EQ(chooser.toolTip(), QString());
    }
}

class FrontLevelOverlay : public SignedInHubTest
{
};

TEST_F(FrontLevelOverlay, ShowsAndHidesWithItsOnePopup)
{
    QWidget window;
    window.resize(760, 520);
    auto *layer = new FrontLevelWidgetsContainer(&window);
    layer->resize(window.size());
    // A child counts as visible only while its ancestors are, so the window has to be shown for
    // the layer's own state to be seen. Showing it must not bring up the layer too.
    window.show();
    EXPECT_FALSE(layer->isVisible());
    // The test registers nothing itself: creating the layer is enough for the hub to find it, and
    // the calls below rely on that.
    ASSERT_EQ(hub->GetUi(UiDriverManager::UiFrontLevelContainer), layer);
    PopupDetailAndDownload *popup = layer->Popup();
    ASSERT_NE(popup, nullptr);

    hub->Slot_ShowDetailImage(":/images/voq/download_item/bg_skp_file.png", QString::fromUtf8("沙发"));
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(popup->Name(), QString::fromUtf8("沙发"));

    ShowItemDataModel item;
    item.Set_Id(8009);
    item.Set_Name(QString::fromUtf8("茶几"));
    item.Set_SkpFile("http://h/a/8009.skp");
    item.Set_SkpLoaded(1);
    // The layer is still open from the picture before; the same popup takes the new item and
    // passes it to its three tiles.
    hub->Slot_ShowDetailAndDownload(item);
    EXPECT_EQ(layer->Popup(), popup);
    EXPECT_EQ(popup->Name(), QString::fromUtf8("茶几"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(popup->Item(i)->Item().Get_Id(), 8009);
    // isVisibleTo() asks about the button relative to its tile, whatever the state of the widgets
    // above.
    EXPECT_TRUE(popup->Item(0)->DeleteButton()->isVisibleTo(popup->Item(0)));

    QTest::mouseClick(popup->CloseButton(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(layer->isVisible());
    // Closing must leave the popup reusable: the next request has to show both the layer and the
    // popup inside it.
    hub->Slot_ShowDetailImage("p.png", "x");
    EXPECT_TRUE(layer->isVisible());
    EXPECT_TRUE(popup->isVisible());
    // The layer dies with the window at the end of this test, so the hub must let go of its
    // pointer first.
    hub->RegisterUi(nullptr, UiDriverManager::UiFrontLevelContainer);
}

} // namespace
