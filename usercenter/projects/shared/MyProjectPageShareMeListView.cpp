#include "usercenter/projects/shared/MyProjectPageShareMeListView.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/shared/MyProjectPageShareMe_RowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectPageShareMeListView::MyProjectPageShareMeListView(QWidget *owner, int mode)
    : PageVRSceneLibListView_ViewTable(owner), view_mode(mode)
{
    // The "no result" label gone before the cards, which come one a turn.
    m_cardPage = CardPage();
    m_cardPage.inSlices = true;
}

MyProjectPageShareMeListView::~MyProjectPageShareMeListView()
{
    close_loads();
}

void MyProjectPageShareMeListView::Reload(int)
{
    // Asked again while a load runs (a delete of shares ended meanwhile): one
    // more load once this one is built.
    if (loading) {
        reload_again = true;
        return;
    }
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
    return CardsOf<MyProjectPageShareMe_RowItem>();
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
    BuildCardPage();
}

QMap<int, ListItemDataModel> MyProjectPageShareMeListView::TakePage()
{
    // The shared scenes have no download rings: the page only.
    const QMap<int, ListItemDataModel> items = VRSceneListViewBase_ViewTable::TakePage();
    row_count = items.size();
    return items;
}

QWidget *MyProjectPageShareMeListView::MakeCard(int, const ListItemDataModel &item)
{
    auto *card = new MyProjectPageShareMe_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(item);
    return card;
}

void MyProjectPageShareMeListView::ConnectCard(QWidget *row)
{
    auto *card = qobject_cast<MyProjectPageShareMe_RowItem *>(row);
    if (!card)
        return;
    connect(card, &MyProjectPageShareMe_RowItem::signal_item_choose_new, this,
            &MyProjectPageShareMeListView::signal_item_choose_new);
    connect(card, &MyProjectPageShareMe_RowItem::signal_item_choose_new, this,
            qOverload<int>(&MyProjectPageShareMeListView::slot_solo_item_choosed));
}

void MyProjectPageShareMeListView::FirstItemShown(const ListItemDataModel &)
{
}

void MyProjectPageShareMeListView::CardsBuilt()
{
    loading = false;
    if (reload_again) {
        reload_again = false;
        Reload();
    }
}
