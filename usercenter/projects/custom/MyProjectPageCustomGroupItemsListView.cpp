#include "usercenter/projects/custom/MyProjectPageCustomGroupItemsListView.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/cards/PageCustomGroupItemsListView_RowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectPageCustomGroupItemsListView::MyProjectPageCustomGroupItemsListView(QWidget *owner, int sale_state)
    : VRSceneListViewBase_ViewTable(owner), last_sale_state(sale_state)
{
}

MyProjectPageCustomGroupItemsListView::~MyProjectPageCustomGroupItemsListView()
{
    close_loads();
}

void MyProjectPageCustomGroupItemsListView::ReloadIfIdle()
{
    if (is_loading)
        return;
    is_loading = true;
    start_load(0);
}

QList<PageCustomGroupItemsListView_RowItem *> MyProjectPageCustomGroupItemsListView::Cards()
{
    QList<PageCustomGroupItemsListView_RowItem *> cards;
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : m_rows)
        if (auto *card = qobject_cast<PageCustomGroupItemsListView_RowItem *>(row))
            cards << card;
    return cards;
}

QStringList MyProjectPageCustomGroupItemsListView::ChosenIds()
{
    QStringList ids;
    for (auto *card : Cards())
        if (!card->ChosenIdText().isEmpty())
            ids << card->ChosenIdText();
    return ids;
}

void MyProjectPageCustomGroupItemsListView::slot_solo_item_choosed(int id, bool is_choosed)
{
    for (auto *card : Cards())
        card->SetChosenExcept(is_choosed, id);
}

void MyProjectPageCustomGroupItemsListView::slot_solo_item_choosed(int id)
{
    slot_solo_item_choosed(id, false);
}

void MyProjectPageCustomGroupItemsListView::LoadPageData()
{
    const int state =
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetText("ApiGetMySceneList", "on_sale_status").toInt();
    if (state != last_sale_state)
        m_currentPage = 1;
    last_sale_state = state;
    const int project = project_id;
    LoadPageOffTable([state, project](QMap<int, ListItemDataModel> &rows, int *count, int page) {
        Voq_VR_DataDriver *driver = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
        if (state == 0 || state == 1) {
            driver->GetCustomProjectPlanRows(project, rows, count, page);
            return true;
        }
        return driver->ApiGetMySceneList(rows, count, page, kPageSize);
    });
}

void MyProjectPageCustomGroupItemsListView::BuildRows()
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
        auto *card = new PageCustomGroupItemsListView_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetItemData(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
        // Plans share materials: one card's finished file makes every card count again.
        connect(card, &PageCustomGroupItemsListView_RowItem::signal_OneMatLoaded, this,
                &MyProjectPageCustomGroupItemsListView::signal_OneMatLoaded);
        connect(this, &MyProjectPageCustomGroupItemsListView::signal_OneMatLoaded, card,
                &PageCustomGroupItemsListView_RowItem::slot_OtherPlanOneMatLoad);
        connect(card, &PageCustomGroupItemsListView_RowItem::signal_item_choose_new, this,
                &MyProjectPageCustomGroupItemsListView::signal_item_choose_new);
        connect(card, &PageCustomGroupItemsListView_RowItem::signal_item_choose_new, this,
                qOverload<int>(&MyProjectPageCustomGroupItemsListView::slot_solo_item_choosed));
    }
    is_loading = false;
}
