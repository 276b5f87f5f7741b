#include "usercenter/projects/standard/MyProjectPageStandardListView.h"

#include "data/session/Cache_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/standard/MyProjectPageStandard_RowItem.h"

MyProjectPageStandardListView::MyProjectPageStandardListView(QWidget *owner, int sale_state)
    : MyProjectPagePlanListView(owner, "ApiGetMyStandardSceneList", sale_state)
{
}

MyProjectPageStandardListView::~MyProjectPageStandardListView()
{
    close_loads();
}

QList<MyProjectPageStandard_RowItem *> MyProjectPageStandardListView::Cards()
{
    return CardsOf<MyProjectPageStandard_RowItem>();
}

void MyProjectPageStandardListView::LoadPageData()
{
    const int state = TakeSaleState();
    LoadPageOffTable([state](QMap<int, ListItemDataModel> &rows, int *count, int page) {
        if (state == 0 || state == 1)
            return MMSCMibSingleton<Cache_DataDriver>::instance()->QueryMyProjectScenes(&rows, count, page, kPageSize);
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMyStandardSceneList(rows, count, page, kPageSize);
    });
}

MyProjectListView_ChoosableRowItem *MyProjectPageStandardListView::NewCard()
{
    auto *card = new MyProjectPageStandard_RowItem(this);
    card->SetSaleState(last_sale_state);
    return card;
}
