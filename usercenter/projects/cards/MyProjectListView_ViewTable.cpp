#include "usercenter/projects/cards/MyProjectListView_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "usercenter/projects/cards/MyProjectListView_RowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectListView_ViewTable::MyProjectListView_ViewTable(QWidget *owner) : VRSceneListViewBase_ViewTable(owner)
{
}

MyProjectListView_ViewTable::~MyProjectListView_ViewTable()
{
    close_loads();
}

bool MyProjectListView_ViewTable::SetKeywords(const QString &text)
{
    if (params.contains(QStringLiteral("keywords")) && params.value(QStringLiteral("keywords")) == text)
        return false;
    params.clear();
    params.insert(QStringLiteral("keywords"), text);
    return true;
}

bool MyProjectListView_ViewTable::SetTag(int id)
{
    const QString tag = QString::number(id);
    if (params.contains(QStringLiteral("tag")) && params.value(QStringLiteral("tag")) == tag)
        return false;
    params.clear();
    params.insert(QStringLiteral("tag"), tag);
    return true;
}

void MyProjectListView_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *count, int page) {
        MMSCMibSingleton<Cache_DataDriver>::instance()->QueryMyProjectScenes(&rows, count, page, kPageSize);
        return true;
    });
}

void MyProjectListView_ViewTable::BuildRows()
{
    clear_rows();
    QMap<int, ListItemDataModel> items;
    {
        QMutexLocker lock(&m_pageMutex);
        items = m_items;
    }
    if (items.isEmpty()) {
        emit signals_no_result(true);
        flow_layout()->addWidget(filler_widget());
        return;
    }
    emit signals_no_result(false);
    bool first = true;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (first) {
            emit signal_send_data(QString::fromStdString(it.value().GetJson()));
            first = false;
        }
        auto *card = new MyProjectListView_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetItemData(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
    }
}
