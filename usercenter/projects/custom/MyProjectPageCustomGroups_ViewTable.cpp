#include "usercenter/projects/custom/MyProjectPageCustomGroups_ViewTable.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "usercenter/projects/custom/MyProjectPageCustomGroups_RowItem.h"
#include "widgets/lists/FlowLayout.h"

MyProjectPageCustomGroups_ViewTable::MyProjectPageCustomGroups_ViewTable(QWidget *owner)
    : UserCenterMatGroups_ViewTable(owner)
{
    // An empty or failed page shows the no-result picture, as the other two
    // tabs do, rather than a blank area; a page of cards ends in the filler.
    m_cardPage.fillerAfterCards = true;
    m_cardPage.noResultAfterCards = true;
    m_cardPage.inSlices = true;
}

MyProjectPageCustomGroups_ViewTable::~MyProjectPageCustomGroups_ViewTable()
{
    close_loads();
}

QList<MyProjectPageCustomGroups_RowItem *> MyProjectPageCustomGroups_ViewTable::ProjectCards() const
{
    return CardsOf<MyProjectPageCustomGroups_RowItem>();
}

void MyProjectPageCustomGroups_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        // A failed request is logged by the driver and leaves the page empty.
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMyCustomProjectList(rows, pageCount, page,
                                                                                        PageSize);
    });
}

void MyProjectPageCustomGroups_ViewTable::BuildRows()
{
    BuildCardPage();
}

QWidget *MyProjectPageCustomGroups_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new MyProjectPageCustomGroups_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(position, item);
    return card;
}
