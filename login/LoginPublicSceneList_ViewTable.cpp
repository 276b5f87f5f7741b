#include "login/LoginPublicSceneList_ViewTable.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "login/LoginPublicSceneList_RowItem.h"
#include "widgets/lists/FlowLayout.h"

LoginPublicSceneList_ViewTable::LoginPublicSceneList_ViewTable(QWidget *owner)
    : VRSceneListViewBase_ViewTable(owner)
{
    // A page of the scene library shows its first PageSize scenes; the cards
    // open nothing on the owner.
    m_cardPage.maxCards = PageSize;
    m_cardPage.toOwner.clear();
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
    BuildCardPage();
}

QWidget *LoginPublicSceneList_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new LoginPublicSceneList_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(item, position);
    return card;
}
