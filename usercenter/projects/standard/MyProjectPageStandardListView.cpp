#include "usercenter/projects/standard/MyProjectPageStandardListView.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/standard/MyProjectPageStandard_RowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectPageStandardListView::MyProjectPageStandardListView(QWidget *owner, int sale_state)
    : VRSceneListViewBase_ViewTable(owner), last_sale_state(sale_state)
{
}

MyProjectPageStandardListView::~MyProjectPageStandardListView()
{
    close_loads();
}

void MyProjectPageStandardListView::ReloadIfIdle()
{
    if (is_loading)
        return;
    is_loading = true;
    start_load(0);
}

QStringList MyProjectPageStandardListView::ChosenIds()
{
    QStringList ids;
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : m_rows) {
        auto *card = qobject_cast<MyProjectPageStandard_RowItem *>(row);
        if (card && !card->ChosenIdText().isEmpty())
            ids << card->ChosenIdText();
    }
    return ids;
}

QList<MyProjectPageStandard_RowItem *> MyProjectPageStandardListView::Cards()
{
    QList<MyProjectPageStandard_RowItem *> cards;
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : m_rows)
        if (auto *card = qobject_cast<MyProjectPageStandard_RowItem *>(row))
            cards << card;
    return cards;
}

void MyProjectPageStandardListView::slot_solo_item_choosed(int id, bool is_choosed)
{
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : m_rows) {
        auto *card = qobject_cast<MyProjectPageStandard_RowItem *>(row);
        if (card)
            card->SetChosenExcept(is_choosed, id);
    }
}

void MyProjectPageStandardListView::slot_solo_item_choosed(int id)
{
    slot_solo_item_choosed(id, false);
}

void MyProjectPageStandardListView::LoadPageData()
{
    const int state = MMSCMibSingleton<Voq_VR_DataDriver>::instance()
                          ->GetText("ApiGetMyStandardSceneList", "on_sale_status")
                          .toInt();
    if (state != last_sale_state)
        m_currentPage = 1;
    last_sale_state = state;
    LoadPageOffTable([state](QMap<int, ListItemDataModel> &rows, int *count, int page) {
        if (state == 0 || state == 1)
            return MMSCMibSingleton<Cache_DataDriver>::instance()->QueryMyProjectScenes(&rows, count, page, kPageSize);
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMyStandardSceneList(rows, count, page, kPageSize);
    });
}

void MyProjectPageStandardListView::BuildRows()
{
    clear_rows();
    QMap<int, ListItemDataModel> items;
    {
        QMutexLocker lock(&m_pageMutex);
        items = m_items;
    }
    item_count = items.size();
    if (items.isEmpty()) {
        emit signals_no_result(true);
        flow_layout()->addWidget(filler_widget());
        is_loading = false;
        return;
    }
    emit signals_no_result(false);
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        auto *card = new MyProjectPageStandard_RowItem(this);
        card->SetSaleState(last_sale_state);
        flow_layout()->addWidget(card);
        card->SetItemData(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
        connect(card, &MyProjectPageStandard_RowItem::signal_item_choose_new, this,
                &MyProjectPageStandardListView::signal_item_choose_new);
        connect(card, &MyProjectPageStandard_RowItem::signal_item_choose_new, this,
                qOverload<int>(&MyProjectPageStandardListView::slot_solo_item_choosed));
    }
    is_loading = false;
}
