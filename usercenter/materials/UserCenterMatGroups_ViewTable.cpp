/*
 * Shows the user's material groups as a paged grid of cards. LoadPageData has the driver request
 * the group list and cut the wanted page from it. BuildRows then copies the page out of m_items
 * under m_pageMutex and turns it into cards through the base class, slice by slice.
 */
#include "usercenter/materials/UserCenterMatGroups_ViewTable.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/materials/UserCenterMatGroups_RowItem.h"
#include "widgets/lists/FlowLayout.h"

UserCenterMatGroups_ViewTable::UserCenterMatGroups_ViewTable(QWidget *owner) : VRSceneListViewBase_ViewTable(owner)
{
    m_cardPage.toOwner.append(CardPage::OwnerLink(SIGNAL(signal_album_delete(int)), SLOT(slot_album_delete(int))));
}

UserCenterMatGroups_ViewTable::~UserCenterMatGroups_ViewTable()
{
    // Loads are closed here, while the overrides of this class still exist; in the base destructor
    // virtual calls would no longer reach them.
    close_loads();
}

QList<UserCenterMatGroups_RowItem *> UserCenterMatGroups_ViewTable::Cards() const
{
    return CardsOf<UserCenterMatGroups_RowItem>();
}

QWidget *UserCenterMatGroups_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new UserCenterMatGroups_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(position, item);
    return card;
}

void UserCenterMatGroups_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        // A failed request keeps the driver's list; the page is built from it.
        driver->ApiGetMyMaterialGroups();
        driver->GetMyMaterialGroupPage(&rows, pageCount, page);
        // A user without groups still has one page, which carries the create card.
        if (*pageCount < 1)
            *pageCount = 1;
        return true;
    });
}

void UserCenterMatGroups_ViewTable::BuildRows()
{
    clear_rows();
    QMap<int, ListItemDataModel> items;
    {
        QMutexLocker lock(&m_pageMutex);
        if (m_currentPage == 1) {
            ListItemDataModel create;
            create.Set_Id(0);
            create.Set_Name(QString());
            // Key 0 sorts before the group positions, so the create card leads, and a repeated
            // insert replaces it instead of adding a second.
            m_items.insert(0, create);
        }
        items = m_items;
    }
    if (items.isEmpty()) {
        flow_layout()->addWidget(m_filler);
        return;
    }
    // A card at a time, in turns: each loads its group's picture, and the
    // page built at once held the window at every visit of the user's
    // materials.
    const QList<int> keys = items.keys();
    // The lambdas hold copies of the keys and items, because slices run after BuildRows has
    // returned.
    build_in_slices(
        keys.size(), [this, keys, items](int i) { AddCard(keys.at(i), items.value(keys.at(i))); },
        [this] {
            flow_layout()->addWidget(m_filler);
            emit signals_no_result(false);
        });
}
