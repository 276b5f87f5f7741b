#include "library/materials/PageMatCenterListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "library/materials/PageMatCenterListView_ViewTable.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"

#include <QGridLayout>

PageMatCenterListView::PageMatCenterListView(QWidget *parent)
    : PageMatCenterListView(parent, QStringLiteral("PageMatCenterListView"),
                            [](QWidget *owner) { return new PageMatCenterListView_ViewTable(owner); })
{
}

PageMatCenterListView::PageMatCenterListView(QWidget *parent, const QString &reloadKey,
                                             const ViewMaker &makeView)
    : PagedListFrame(parent, BarAlongBottomRaised), m_host(parent), m_reloadKey(reloadKey)
{
    m_view = makeView(this);
    BuildUi();
}

void PageMatCenterListView::BuildUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_spareGrid = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_spareGrid);
    m_grid->addLayout(m_spareGrid, 0, 0);

    m_noResult = AddNoResult(true);
    AddPageBar(true);
    PlaceListAboveBottomBar(m_grid, m_view);

    ConnectPaging(m_view);
    connect(MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &PageMatCenterListView::Slot_ReloadUI);
}

void PageMatCenterListView::Reload()
{
    m_view->ReloadFromFirstPage();
}

void PageMatCenterListView::Slot_ReloadUI(QString key_name, QString str_json)
{
    if (key_name != m_reloadKey)
        return;
    Json::Value card;
    if (!ThisJsonCommon::Parse(str_json.toStdString(), &card) || !card.isObject())
        return;
    m_view->Slot_change_item_to_loaded_state(ThisJsonCommon::GetInt(card, "id"),
                                             ThisJsonCommon::GetBool(card, "isCollected"));
}
