#include "usercenter/projects/custom/MyProjectPageCustomGroupItemsListView.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/cards/PageCustomGroupItemsListView_RowItem.h"

MyProjectPageCustomGroupItemsListView::MyProjectPageCustomGroupItemsListView(QWidget *owner, int sale_state)
    : MyProjectPagePlanListView(owner, "ApiGetMySceneList", sale_state)
{
}

MyProjectPageCustomGroupItemsListView::~MyProjectPageCustomGroupItemsListView()
{
    close_loads();
}

QList<PageCustomGroupItemsListView_RowItem *> MyProjectPageCustomGroupItemsListView::Cards()
{
    return CardsOf<PageCustomGroupItemsListView_RowItem>();
}

void MyProjectPageCustomGroupItemsListView::LoadPageData()
{
    const int state = TakeSaleState();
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

MyProjectListView_ChoosableRowItem *MyProjectPageCustomGroupItemsListView::NewCard()
{
    return new PageCustomGroupItemsListView_RowItem(this);
}

void MyProjectPageCustomGroupItemsListView::WireCard(MyProjectListView_ChoosableRowItem *row)
{
    auto *card = static_cast<PageCustomGroupItemsListView_RowItem *>(row);
    // Plans share materials: one card's finished file makes every card count again.
    connect(card, &PageCustomGroupItemsListView_RowItem::signal_OneMatLoaded, this,
            &MyProjectPageCustomGroupItemsListView::signal_OneMatLoaded);
    connect(this, &MyProjectPageCustomGroupItemsListView::signal_OneMatLoaded, card,
            &PageCustomGroupItemsListView_RowItem::slot_OtherPlanOneMatLoad);
}
