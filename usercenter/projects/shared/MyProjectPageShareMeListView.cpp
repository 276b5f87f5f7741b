#include "usercenter/projects/shared/MyProjectPageShareMeListView.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/shared/MyProjectPageShareMe_RowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectPageShareMeListView::MyProjectPageShareMeListView(QWidget *owner, int mode)
    : PageVRSceneLibListView_ViewTable(owner), view_mode(mode)
{
}

MyProjectPageShareMeListView::~MyProjectPageShareMeListView()
{
    close_loads();
}

void MyProjectPageShareMeListView::Reload(int)
{
    if (loading)
        return;
    loading = true;
    start_load(0);
}

QStringList MyProjectPageShareMeListView::GetChosenIds()
{
    QStringList ids;
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : m_rows) {
        auto *card = qobject_cast<MyProjectPageShareMe_RowItem *>(row);
        if (card && !card->GetChosenIdText().isEmpty())
            ids << card->GetChosenIdText();
    }
    return ids;
}

QList<MyProjectPageShareMe_RowItem *> MyProjectPageShareMeListView::ShareCards()
{
    QList<MyProjectPageShareMe_RowItem *> cards;
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : m_rows) {
        if (auto *card = qobject_cast<MyProjectPageShareMe_RowItem *>(row))
            cards << card;
    }
    return cards;
}

void MyProjectPageShareMeListView::slot_solo_item_choosed(int id, bool is_choosed)
{
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : m_rows) {
        if (auto *card = qobject_cast<MyProjectPageShareMe_RowItem *>(row))
            card->SetChosen(is_choosed, id);
    }
}

void MyProjectPageShareMeListView::slot_solo_item_choosed(int id)
{
    slot_solo_item_choosed(id, false);
}

void MyProjectPageShareMeListView::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetShareMeSceneList(rows, pageCount, page,
                                                                                     ShareMePageSize);
    });
}

void MyProjectPageShareMeListView::BuildRows()
{
    clear_rows();
    QMap<int, ListItemDataModel> items;
    {
        QMutexLocker lock(&m_pageMutex);
        items = m_items;
    }
    row_count = items.size();
    if (items.isEmpty()) {
        emit signals_no_result(true);
        flow_layout()->addWidget(filler_widget());
        loading = false;
        return;
    }
    emit signals_no_result(false);
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        auto *card = new MyProjectPageShareMe_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetItemData(it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
        connect(card, &MyProjectPageShareMe_RowItem::signal_item_choose_new, this,
                &MyProjectPageShareMeListView::signal_item_choose_new);
        connect(card, &MyProjectPageShareMe_RowItem::signal_item_choose_new, this,
                qOverload<int>(&MyProjectPageShareMeListView::slot_solo_item_choosed));
    }
    loading = false;
}
