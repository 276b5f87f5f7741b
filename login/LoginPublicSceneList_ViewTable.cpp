#include "login/LoginPublicSceneList_ViewTable.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "login/LoginPublicSceneList_RowItem.h"
#include "widgets/lists/FlowLayout.h"

LoginPublicSceneList_ViewTable::LoginPublicSceneList_ViewTable(QWidget *owner)
    : VRSceneListViewBase_ViewTable(owner)
{
}

LoginPublicSceneList_ViewTable::~LoginPublicSceneList_ViewTable()
{
    close_loads();
}

void LoginPublicSceneList_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneAllList(rows, pageCount, page, PageSize);
    });
}

void LoginPublicSceneList_ViewTable::BuildRows()
{
    clear_rows();
    QMutexLocker lock(&m_pageMutex);
    if (m_items.isEmpty()) {
        emit signals_no_result(true);
        flow_layout()->addWidget(m_filler);
        return;
    }
    emit signals_no_result(false);
    int shown = 0;
    for (auto it = m_items.constBegin(); it != m_items.constEnd() && shown < PageSize; ++it, ++shown) {
        auto *card = new LoginPublicSceneList_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetItemData(it.value(), it.key());
        QMutexLocker rowLock(&m_rowMutex);
        m_rows.append(card);
    }
}
