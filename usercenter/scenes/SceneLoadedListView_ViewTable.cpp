#include "usercenter/scenes/SceneLoadedListView_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "usercenter/scenes/SceneLoadedListView_RowItem.h"
#include "widgets/lists/FlowLayout.h"

SceneLoadedListView_ViewTable::SceneLoadedListView_ViewTable(QWidget *owner) : VRSceneListViewBase_ViewTable(owner)
{
    // The base's page-count signal reaches owners connected to either name.
    connect(this, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &SceneLoadedListView_ViewTable::signals_SelectBarNeedChanged);
}

SceneLoadedListView_ViewTable::~SceneLoadedListView_ViewTable()
{
    close_loads();
}

QList<SceneLoadedListView_RowItem *> SceneLoadedListView_ViewTable::Cards() const
{
    QList<SceneLoadedListView_RowItem *> cards;
    for (QWidget *row : row_list()) {
        if (auto *card = qobject_cast<SceneLoadedListView_RowItem *>(row))
            cards << card;
    }
    return cards;
}

void SceneLoadedListView_ViewTable::Slot_SelectPageChanged(int type, int page)
{
    VRSceneListViewBase_ViewTable::Slot_SelectPageChanged(type, page);
}

void SceneLoadedListView_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        return MMSCMibSingleton<Cache_DataDriver>::instance()->QueryLoadedScenes(&rows, pageCount, page, PageSize);
    });
}

void SceneLoadedListView_ViewTable::BuildRows()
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
    bool first = true;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (first) {
            emit signal_send_data(QString::fromStdString(it.value().GetJson()));
            first = false;
        }
        auto *card = new SceneLoadedListView_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetItemData(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
    }
    flow_layout()->addWidget(m_filler);
}

void SceneLoadedListView_ViewTable::Slot_change_SceneConfigFinishedInstall(QString path)
{
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : qAsConst(m_rows)) {
        auto *card = qobject_cast<SceneLoadedListView_RowItem *>(row);
        if (card && card->OnConfigInstalled(path))
            break;
    }
}
