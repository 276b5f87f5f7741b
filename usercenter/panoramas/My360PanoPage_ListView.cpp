/*
 * Loads the user's panoramas page by page and shows them as cards of which a click leaves one
 * chosen. RequestLoad takes the query from the blackboard and starts the worker, LoadPageData
 * fetches the rows, and the base class builds cards through MakeCard and ConnectCard. CardsBuilt
 * ends the cycle in RowsBuilt, which permits the next load. load_pending, load_again and
 * pending_query keep requests from overlapping.
 */
#include "usercenter/panoramas/My360PanoPage_ListView.h"

#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "usercenter/panoramas/My360PanoPage_RowItem.h"
#include "widgets/lists/FlowLayout.h"

My360PanoPage_ListView::My360PanoPage_ListView(QWidget *owner) : VRSceneListViewBase_ViewTable(owner)
{
    // The service decides how many rows a page has: the cards come a turn at
    // a time, and the window is never held for them.
    m_cardPage.inSlices = true;
}

My360PanoPage_ListView::~My360PanoPage_ListView()
{
    close_loads();
}

QString My360PanoPage_ListView::QueryNow()
{
    auto *driver = VOQvr_360Pano_DataDriver::instance();
    const char *group = VOQvr_360Pano_DataDriver::kListGroup;
    // The line breaks keep the parts apart: state "1" with keywords "23" must not equal state "12"
    // with "3".
    return driver->GetText(group, "state") + '\n' + driver->GetText(group, "keywords") + '\n'
           + driver->GetText(group, "completeRefresh");
}

void My360PanoPage_ListView::RequestLoad()
{
    const QString query = QueryNow();
    if (load_pending) {
        // The running request may have gone out with the old query.
        if (query != pending_query)
            load_again = true;
        return;
    }
    load_pending = true;
    // The reset to page 1 is taken here, on the GUI thread, with the request.
    auto *driver = VOQvr_360Pano_DataDriver::instance();
    if (driver->GetText(VOQvr_360Pano_DataDriver::kListGroup, "completeRefresh").toInt() == 1) {
        m_currentPage = 1;
        // The flag is used up here, so later loads stay on the page the user has turned to.
        driver->SetText(VOQvr_360Pano_DataDriver::kListGroup, "completeRefresh", "0");
    }
    // Read again after the flag went from "1" to "0". With the earlier text, an identical request
    // during the load would look changed and cause a needless second load.
    pending_query = QueryNow();
    start_load(0);
}

void My360PanoPage_ListView::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *count, int page) {
        *count = 1;
        return VOQvr_360Pano_DataDriver::instance()->ApiGetMy360List(rows, *count, page, kPageSize);
    });
}

void My360PanoPage_ListView::BuildRows()
{
    BuildCardPage();
}

QMap<int, ListItemDataModel> My360PanoPage_ListView::TakePage()
{
    const QMap<int, ListItemDataModel> items = VRSceneListViewBase_ViewTable::TakePage();
    // Counts the rows loaded, which can be more than the cards present while slices are still
    // being built.
    item_count = items.size();
    return items;
}

QWidget *My360PanoPage_ListView::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new My360PanoPage_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(position, item);
    return card;
}

void My360PanoPage_ListView::ConnectCard(QWidget *row)
{
    auto *card = qobject_cast<My360PanoPage_RowItem *>(row);
    if (!card)
        return;
    connect(card, &My360PanoPage_RowItem::signal_item_choose_new, this, &My360PanoPage_ListView::signal_item_choose_new);
    // Slots run in the order of connection: the choice is passed on first, then the other cards
    // are unmarked.
    connect(card, &My360PanoPage_RowItem::signal_item_choose_new, this, &My360PanoPage_ListView::slot_solo_item_choosed);
}

void My360PanoPage_ListView::CardsBuilt()
{
    RowsBuilt();
}

void My360PanoPage_ListView::RowsBuilt()
{
    // Cleared before the signal, so that a load requested by a listener, or the repeat below,
    // starts instead of being taken for a duplicate.
    load_pending = false;
    emit signal_rows_rebuilt();
    if (load_again) {
        load_again = false;
        RequestLoad();
    }
}

void My360PanoPage_ListView::SetAllChosenExcept(int id, bool chosen)
{
    // Cards still to come in the build take it too.
    apply_to_rows([id, chosen](QWidget *row) {
        if (auto *card = qobject_cast<My360PanoPage_RowItem *>(row))
            card->SetChosenExcept(chosen, id);
        return false;
    });
}

void My360PanoPage_ListView::slot_solo_item_choosed(int id)
{
    SetAllChosenExcept(id, false);
}

QList<My360PanoPage_RowItem *> My360PanoPage_ListView::Cards()
{
    return CardsOf<My360PanoPage_RowItem>();
}

QStringList My360PanoPage_ListView::ChosenIds()
{
    QStringList ids;
    // A card with an empty id text counts as not chosen and is skipped.
    for (My360PanoPage_RowItem *card : Cards())
        if (!card->ChosenIdText().isEmpty())
            ids << card->ChosenIdText();
    return ids;
}
