#include "library/materials/PageMatCenterListView_ViewTable.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/materials/PageMatCenterListView_RowItem.h"
#include "widgets/lists/FlowLayout.h"

PageMatCenterListView_ViewTable::PageMatCenterListView_ViewTable(QWidget *owner) : VRSceneListViewBase_ViewTable(owner)
{
    // The base's page-count signal reaches owners connected to either name.
    connect(this, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &PageMatCenterListView_ViewTable::signals_SelectBarNeedChanged);
    // The material cards have no click for the owner; the "no result" label
    // goes once the whole page is built.
    m_cardPage.inSlices = true;
    m_cardPage.noResultAfterCards = true;
    m_cardPage.toOwner.clear();
}

PageMatCenterListView_ViewTable::~PageMatCenterListView_ViewTable()
{
    close_loads();
}

QList<PageMatCenterListView_RowItem *> PageMatCenterListView_ViewTable::Cards() const
{
    return CardsOf<PageMatCenterListView_RowItem>();
}

void PageMatCenterListView_ViewTable::Slot_SelectPageChanged(int type, int page)
{
    VRSceneListViewBase_ViewTable::Slot_SelectPageChanged(type, page);
}

VRSceneListViewBase_ViewTable::PageFetch PageMatCenterListView_ViewTable::Fetcher() const
{
    return [](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetMaterialCenterList(&rows, pageCount, page);
    };
}

PageMatCenterListView_RowItem *PageMatCenterListView_ViewTable::NewCard()
{
    return new PageMatCenterListView_RowItem(this);
}

void PageMatCenterListView_ViewTable::LoadPageData()
{
    LoadPageOffTable(Fetcher());
}

void PageMatCenterListView_ViewTable::BuildRows()
{
    BuildCardPage();
}

QWidget *PageMatCenterListView_ViewTable::MakeCard(int, const ListItemDataModel &item)
{
    PageMatCenterListView_RowItem *card = NewCard();
    flow_layout()->addWidget(card);
    card->SetItemData(item);
    return card;
}

void PageMatCenterListView_ViewTable::FirstItemShown(const ListItemDataModel &item)
{
    emit signal_send_data(QString::fromStdString(item.GetJson()));
}

void PageMatCenterListView_ViewTable::Slot_change_item_to_loaded_state(int id, bool collected)
{
    apply_to_rows([id, collected](QWidget *row) {
        auto *card = qobject_cast<PageMatCenterListView_RowItem *>(row);
        return card && card->UpdateCollectState(id, collected);
    });
}

PageMatCenterListViewForBrand_ViewTable::PageMatCenterListViewForBrand_ViewTable(QWidget *owner)
    : PageMatCenterListView_ViewTable(owner)
{
}

PageMatCenterListViewForBrand_ViewTable::~PageMatCenterListViewForBrand_ViewTable()
{
    close_loads();
}

VRSceneListViewBase_ViewTable::PageFetch PageMatCenterListViewForBrand_ViewTable::Fetcher() const
{
    return [](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetS_MaterialCenterList(&rows, pageCount, page);
    };
}

PageMatCenterListView_RowItem *PageMatCenterListViewForBrand_ViewTable::NewCard()
{
    return new PageMatCenterListViewForBrand_RowItem(this);
}
