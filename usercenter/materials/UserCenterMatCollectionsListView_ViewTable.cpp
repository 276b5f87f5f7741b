#include "usercenter/materials/UserCenterMatCollectionsListView_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/materials/UserCenterMatCollectionsListView_RowItem.h"
#include "widgets/lists/FlowLayout.h"

UserCenterMatCollectionsListView_ViewTable::UserCenterMatCollectionsListView_ViewTable(QWidget *owner)
    : VRSceneListViewBase_ViewTable(owner)
{
    connect(this, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &UserCenterMatCollectionsListView_ViewTable::signals_SelectBarNeedChanged);
}

UserCenterMatCollectionsListView_ViewTable::~UserCenterMatCollectionsListView_ViewTable()
{
    close_loads();
}

QList<UserCenterMatCollectionsListView_RowItem *> UserCenterMatCollectionsListView_ViewTable::Cards() const
{
    QList<UserCenterMatCollectionsListView_RowItem *> cards;
    for (QWidget *row : row_list()) {
        if (auto *card = qobject_cast<UserCenterMatCollectionsListView_RowItem *>(row))
            cards << card;
    }
    return cards;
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
    const int group = MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId();
    LoadPageOffTable([group](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        if (driver->ApiGetMaterialListByGroupId(group, &rows, pageCount, page))
            return true;
        if (page <= 1)
            return false;
        // A page past the end (its last material was just deleted) is refused:
        // the page shows empty, never the materials it held before, and the
        // bar the count that page 1 tells.
        QMap<int, ListItemDataModel> first;
        int count = 1;
        if (!driver->ApiGetMaterialListByGroupId(group, &first, &count, 1))
            return false;
        rows.clear();
        *pageCount = qMax(1, count);
        return true;
    });
}

void UserCenterMatCollectionsListView_ViewTable::BuildRows()
{
    clear_rows();
    QMap<int, ListItemDataModel> items;
    {
        QMutexLocker lock(&m_pageMutex);
        items = m_items;
    }
    if (items.isEmpty()) {
        emit signals_no_result(true);
        flow_layout()->addWidget(m_filler);
        return;
    }
    emit signals_no_result(false);
    int built = 0;
    for (auto it = items.constBegin(); it != items.constEnd() && built < PageSize; ++it, ++built) {
        if (built == 0)
            emit signal_send_data(QString::fromStdString(it.value().GetJson()));
        auto *card = new UserCenterMatCollectionsListView_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetItemData(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
        ConnectRowToOwner(card, SIGNAL(signal_item_delete(bool,int)), SLOT(slot_item_delete(bool,int)));
    }
    flow_layout()->addWidget(m_filler);
}
