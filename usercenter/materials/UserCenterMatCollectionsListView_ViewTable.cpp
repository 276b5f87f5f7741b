/*
 * Supplies a paged card list with the materials of the current group. The constructor sets the
 * page rules, LoadPageData hands the base a function that fetches the rows, BuildRows leaves the
 * building to the base, and MakeCard creates and fills a single card. Delete requests from the
 * cards are linked to the owner through m_cardPage.toOwner, and FirstItemShown sends an item's
 * JSON out as signal_send_data.
 */
#include "usercenter/materials/UserCenterMatCollectionsListView_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/materials/UserCenterMatCollectionsListView_RowItem.h"
#include "widgets/lists/FlowLayout.h"

UserCenterMatCollectionsListView_ViewTable::UserCenterMatCollectionsListView_ViewTable(QWidget *owner)
    : VRSceneListViewBase_ViewTable(owner)
{
    // Passes the base signal on through this class's own signal, whose equal name hides the base
    // one.
    connect(this, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &UserCenterMatCollectionsListView_ViewTable::signals_SelectBarNeedChanged);
    m_cardPage.maxCards = PageSize;
    m_cardPage.fillerAfterCards = true;
    m_cardPage.inSlices = true;
    // Qt matches these text signatures at run time: renaming the signal or changing its parameters
    // would still compile, but the link would fail.
    m_cardPage.toOwner.append(CardPage::OwnerLink(SIGNAL(signal_item_delete(bool,int)), SLOT(slot_item_delete(bool,int))));
}

UserCenterMatCollectionsListView_ViewTable::~UserCenterMatCollectionsListView_ViewTable()
{
    // Runs while the object is still of this class; once the base destructor runs, virtual calls
    // no longer reach the overrides here.
    close_loads();
}

QList<UserCenterMatCollectionsListView_RowItem *> UserCenterMatCollectionsListView_ViewTable::Cards() const
{
    return CardsOf<UserCenterMatCollectionsListView_RowItem>();
}

void UserCenterMatCollectionsListView_ViewTable::Slot_SelectPageChanged(int type, int page)
{
    VRSceneListViewBase_ViewTable::Slot_SelectPageChanged(type, page);
}

void UserCenterMatCollectionsListView_ViewTable::Slot_change_item_to_loaded_state(int, bool)
{
}

void UserCenterMatCollectionsListView_ViewTable::LoadPageData()
{
    // Read once and copied into the function, so its requests, up to three, are for the same group
    // even if the current album id changes meanwhile.
    const int group = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    LoadPageOffTable([group](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        if (driver->ApiGetMaterialListByGroupId(group, &rows, pageCount, page))
            return true;
        if (page <= 1)
            return false;
        // A page past the end (its last material was just deleted) is refused.
        // Page 1 tells how many pages are left; the last of them is shown
        // instead, never the materials the refused page held before. The bar
        // clamps the asked page to that count, so it marks the page shown.
        QMap<int, ListItemDataModel> first;
        int count = 1;
        if (!driver->ApiGetMaterialListByGroupId(group, &first, &count, 1))
            return false;
        // If page 3 is refused and page 1 reports 2 pages, page 2 is fetched and *pageCount
        // becomes 2. With a count of 1 the rows of page 1 serve and no third request is made; a
        // count of 0 is raised to 1.
        count = qMax(1, count);
        if (count >= page)
            return false; // the page exists: a plain failure
        rows = first;
        if (count > 1 && !driver->ApiGetMaterialListByGroupId(group, &rows, &count, count))
            return false;
        *pageCount = count;
        return true;
    });
}

void UserCenterMatCollectionsListView_ViewTable::BuildRows()
{
    BuildCardPage();
}

QWidget *UserCenterMatCollectionsListView_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new UserCenterMatCollectionsListView_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(position, item);
    return card;
}

void UserCenterMatCollectionsListView_ViewTable::FirstItemShown(const ListItemDataModel &item)
{
    emit signal_send_data(QString::fromStdString(item.GetJson()));
}
