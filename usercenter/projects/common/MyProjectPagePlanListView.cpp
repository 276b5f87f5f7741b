#include "usercenter/projects/common/MyProjectPagePlanListView.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/cards/MyProjectListView_ChoosableRowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectPagePlanListView::MyProjectPagePlanListView(QWidget *owner, const char *group, int sale_state)
    : VRSceneListViewBase_ViewTable(owner), last_sale_state(sale_state), group(group)
{
    // One card a turn: a page built at once held the window when its list came.
    m_cardPage.inSlices = true;
}

void MyProjectPagePlanListView::ReloadIfIdle()
{
    // Asked again while a load runs (a plan saved while the cards of the last
    // save are still being made): one more load once this one is built, so
    // the list ends with what was there at the last ask.
    if (is_loading) {
        reload_again = true;
        return;
    }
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
    BuildCardPage();
}

QMap<int, ListItemDataModel> MyProjectPagePlanListView::TakePage()
{
    const QMap<int, ListItemDataModel> items = VRSceneListViewBase_ViewTable::TakePage();
    item_count = items.size();
    return items;
}

QWidget *MyProjectPagePlanListView::MakeCard(int position, const ListItemDataModel &item)
{
    MyProjectListView_ChoosableRowItem *card = NewCard();
    flow_layout()->addWidget(card);
    card->SetItemData(position, item);
    return card;
}

void MyProjectPagePlanListView::ConnectCard(QWidget *row)
{
    auto *card = qobject_cast<MyProjectListView_ChoosableRowItem *>(row);
    if (!card)
        return;
    WireCard(card);
    connect(card, &MyProjectListView_ChoosableRowItem::signal_item_choose_new, this,
            &MyProjectPagePlanListView::signal_item_choose_new);
    connect(card, &MyProjectListView_ChoosableRowItem::signal_item_choose_new, this,
            qOverload<int>(&MyProjectPagePlanListView::slot_solo_item_choosed));
}

void MyProjectPagePlanListView::CardsBuilt()
{
    is_loading = false;
    if (reload_again) {
        reload_again = false;
        ReloadIfIdle();
    }
}
