#include "usercenter/scenes/SceneLoadedListView_ViewTable.h"

#include "data/session/Cache_DataDriver.h"
#include "usercenter/scenes/SceneLoadedListView_RowItem.h"
#include "widgets/lists/FlowLayout.h"

SceneLoadedListView_ViewTable::SceneLoadedListView_ViewTable(QWidget *owner) : VRSceneListViewBase_ViewTable(owner)
{
    // The base's page-count signal reaches owners connected to either name.
    connect(this, &VRSceneListViewBase_ViewTable::signals_SelectBarNeedChanged, this,
            &SceneLoadedListView_ViewTable::signals_SelectBarNeedChanged);
    m_cardPage.fillerAfterCards = true;
    // One card a turn: a page built at once held the window when its list came.
    m_cardPage.inSlices = true;
}

SceneLoadedListView_ViewTable::~SceneLoadedListView_ViewTable()
{
    close_loads();
}

QList<SceneLoadedListView_RowItem *> SceneLoadedListView_ViewTable::Cards() const
{
    return CardsOf<SceneLoadedListView_RowItem>();
}

void SceneLoadedListView_ViewTable::Slot_SelectPageChanged(int type, int page)
{
    VRSceneListViewBase_ViewTable::Slot_SelectPageChanged(type, page);
}

void SceneLoadedListView_ViewTable::LoadPageData()
{
    LoadPageOffTable([](QMap<int, ListItemDataModel> &rows, int *pageCount, int page) {
        return MMSCMibSingleton<Cache_DataDriver>::instance()->QueryLoadedScenes(&rows, pageCount, page, PageSize);
    });
}

void SceneLoadedListView_ViewTable::BuildRows()
{
    BuildCardPage();
}

QWidget *SceneLoadedListView_ViewTable::MakeCard(int position, const ListItemDataModel &item)
{
    auto *card = new SceneLoadedListView_RowItem(this);
    flow_layout()->addWidget(card);
    card->SetItemData(position, item);
    return card;
}

void SceneLoadedListView_ViewTable::FirstItemShown(const ListItemDataModel &item)
{
    emit signal_send_data(QString::fromStdString(item.GetJson()));
}

void SceneLoadedListView_ViewTable::Slot_change_SceneConfigFinishedInstall(QString path)
{
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *row : qAsConst(m_rows)) {
        auto *card = qobject_cast<SceneLoadedListView_RowItem *>(row);
        if (card && card->OnConfigInstalled(path))
            break;
    }
}
