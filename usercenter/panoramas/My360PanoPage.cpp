/*
 * Connects the search box, type filter, option bar and panorama grid through the driver's
 * blackboard. Changes to the filter, search text or choice are written there as texts, and the
 * list and the option bar read them back when they load or act. After the grid is rebuilt,
 * ForgetChoice clears the choice both in the bar and on the blackboard.
 */
#include "usercenter/panoramas/My360PanoPage.h"

#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "usercenter/panoramas/My360PanoPage_Frame.h"
#include "usercenter/panoramas/My360PanoPage_ListView.h"
#include "usercenter/panoramas/My360PanoPage_OptBar.h"

#include <QGridLayout>

namespace {

void SetListText(const char *key, const QString &text)
{
    VOQvr_360Pano_DataDriver::instance()->SetText(VOQvr_360Pano_DataDriver::kListGroup, key, text);
}

} // namespace

My360PanoPage::My360PanoPage(QWidget *parent) : UserCenterListPage(parent, "My360PanoPage")
{
    // Row 1 is 55 high to hold the two rows of layout_top, 32 and 23.
    const int heights[] = {25, 55, 5, 30, 58};
    for (int row = 0; row < 5; ++row)
        layout->setRowMinimumHeight(row, heights[row]);
    layout->setRowStretch(5, 1);
    layout->setRowMinimumHeight(7, 25);
    layout_top->setContentsMargins(0, 0, 0, 0);
    layout_top->setRowMinimumHeight(0, 32);
    layout_top->setRowMinimumHeight(1, 23);
    layout_top->addWidget(searcher, 0, 4);
    layout->addLayout(layout_top, 1, 1);

    filter_type = new TagsSimpleFilter(194, this);
    filter_type->SetTitle(QString::fromUtf8("    空间数量:"), 100);
    filter_type->setFixedHeight(35);
    filter_type->SetCanCancelChoose(false);
    opt_bar = new My360PanoPage_OptBar(this);
    frame = new My360PanoPage_Frame(this);
    PlaceFilterBarAndFrame(filter_type, opt_bar, frame, 2, nullptr);
    // Rebuilt cards start unchosen, so ids kept from the old cards would let delete or rename act
    // on panoramas no longer marked.
    connect(frame, &My360PanoPage_Frame::signal_rows_rebuilt, this, &My360PanoPage::ForgetChoice);
}

void My360PanoPage::Refresh()
{
    filter_type->LoadOnce();
    opt_bar->Reset();
    frame->RequestLoad();
}

void My360PanoPage::RefreshPage()
{
    Refresh();
}

void My360PanoPage::ForgetChoice()
{
    opt_bar->Reset();
    SetListText("current_ids", QString());
}

void My360PanoPage::Slot_ReloadUI_2(QString key, QString)
{
    if (key == key_name)
        opt_bar->Reset();
}

void My360PanoPage::Slot_SceneSaleTypeFilterChanged(int id)
{
    opt_bar->Reset();
    SetListText("state", QString::number(id));
    // State and flag must be written before RequestLoad, which reads both at once; the flag sends
    // the list back to page 1.
    SetListText("completeRefresh", "1");
    frame->RequestLoad();
}

void My360PanoPage::Slot_SearcherKeyChanged(QString text)
{
    // Stores the text without asking for a load; the query picks it up at the next one.
    SetListText("keywords", text);
}

void My360PanoPage::slot_item_choosed(int id)
{
    opt_bar->SetSelection(id);
    SetListText("current_ids", QString::number(id));
}

void My360PanoPage::slot_all_choosed(bool chosen)
{
    frame->slot_choose_item_all(chosen);
    // With nothing chosen the buttons are disabled, so the ids left on the blackboard are not
    // acted on.
    if (!chosen || frame->ListView()->ItemCount() == 0) {
        opt_bar->SetSelection(0);
        return;
    }
    // -1 enables delete but not rename. The cards were marked above, so ChosenIds now yields them,
    // for example "12,15,19".
    opt_bar->SetSelection(-1);
    SetListText("current_ids", frame->ListView()->ChosenIds().join(','));
}
