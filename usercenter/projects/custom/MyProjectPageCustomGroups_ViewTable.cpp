#include "usercenter/projects/custom/MyProjectPageCustomGroups_ViewTable.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_RowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectPageCustomGroups_ViewTable::MyProjectPageCustomGroups_ViewTable(QWidget *owner)
    : UserCenterMatGroups_ViewTable(owner)
{
}

MyProjectPageCustomGroups_ViewTable::~MyProjectPageCustomGroups_ViewTable()
{
    close_loads();
}

QList<MyProjectPageCustomGroups_RowItem *> MyProjectPageCustomGroups_ViewTable::ProjectCards() const
{
    QList<MyProjectPageCustomGroups_RowItem *> cards;
    for (QWidget *row : row_list()) {
        if (auto *card = qobject_cast<MyProjectPageCustomGroups_RowItem *>(row))
            cards << card;
    }
    return cards;
}

void MyProjectPageCustomGroups_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        // A failed request is logged by the driver and leaves the page empty.
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMyCustomProjectList(rows, pageCount, page,
                                                                                        PageSize);
    });
}

void MyProjectPageCustomGroups_ViewTable::BuildRows()
{
    clear_rows();
    QMap<int, ListItemDataModel> items;
    {
        QMutexLocker lock(&m_pageMutex);
        items = m_items;
    }
    if (items.isEmpty()) {
        // An empty or failed page shows the no-result picture, as the other
        // two tabs do, rather than a blank area.
        flow_layout()->addWidget(filler_widget());
        emit signals_no_result(true);
        return;
    }
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        auto *card = new MyProjectPageCustomGroups_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetItemData(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
        ConnectRowToOwner(card, SIGNAL(signal_album_delete(int)), SLOT(slot_album_delete(int)));
    }
    flow_layout()->addWidget(filler_widget());
    emit signals_no_result(false);
}
