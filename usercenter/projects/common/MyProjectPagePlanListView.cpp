#include "usercenter/projects/common/MyProjectPagePlanListView.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/cards/MyProjectListView_ChoosableRowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectPagePlanListView::MyProjectPagePlanListView(QWidget *owner, const char *group, int sale_state)
    : VRSceneListViewBase_ViewTable(owner), last_sale_state(sale_state), group(group)
{
}

void MyProjectPagePlanListView::ReloadIfIdle()
{
    if (is_loading)
        return;
    is_loading = true;
    start_load(0);
}

QStringList MyProjectPagePlanListView::ChosenIds()
{
    QStringList ids;
    for (auto *card : CardsOf<MyProjectListView_ChoosableRowItem>())
        if (!card->ChosenIdText().isEmpty())
            ids << card->ChosenIdText();
    return ids;
}

void MyProjectPagePlanListView::slot_solo_item_choosed(int id, bool is_choosed)
{
    for (auto *card : CardsOf<MyProjectListView_ChoosableRowItem>())
        card->SetChosenExcept(is_choosed, id);
}

void MyProjectPagePlanListView::slot_solo_item_choosed(int id)
{
    slot_solo_item_choosed(id, false);
}

int MyProjectPagePlanListView::TakeSaleState()
{
    const int state =
        MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetText(QString::fromLatin1(group), "on_sale_status").toInt();
    if (state != last_sale_state)
        m_currentPage = 1;
    last_sale_state = state;
    return state;
}

void MyProjectPagePlanListView::WireCard(MyProjectListView_ChoosableRowItem *)
{
}

void MyProjectPagePlanListView::BuildRows()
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
        MyProjectListView_ChoosableRowItem *card = NewCard();
        flow_layout()->addWidget(card);
        card->SetItemData(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
        WireCard(card);
        connect(card, &MyProjectListView_ChoosableRowItem::signal_item_choose_new, this,
                &MyProjectPagePlanListView::signal_item_choose_new);
        connect(card, &MyProjectListView_ChoosableRowItem::signal_item_choose_new, this,
                qOverload<int>(&MyProjectPagePlanListView::slot_solo_item_choosed));
    }
    is_loading = false;
}
