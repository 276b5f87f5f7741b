#include "legacy/browse/MainPageTextureBrowse.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/browse/Ui_BrowseFrame.h"
#include "library/filters/sidebar/SideBarFilterMenu.h"
#include "shell/UiDriverManager.h"

#include <QGridLayout>

MainPageTextureBrowse::MainPageTextureBrowse(int kept)
    : BrowseFramePage(2)
    , m_kept(kept)
{
    setAutoFillBackground(true);
    m_sideBar = new SideBarFilterMenu(2, this, false);
    // The menu's rows are drawn for the dark side panel of the older window.
    ThisWidgetCommon::SetBackgroundPixmap(m_sideBar, ":/images/voq/mini/bg_midd_ex.png", 0, false);
    m_grid->setColumnMinimumWidth(0, 160);
    m_grid->addWidget(m_sideBar, 0, 0);
    m_grid->addWidget(m_frame, 0, 1);
    // The menu reports its type, which is this page's type: the hub hands the
    // category to the texture catalogue's driver and reloads this page. A
    // direct call: the node belongs to the driver's tree, which a reload of
    // the tree could replace before a queued call arrived.
    connect(m_sideBar, &SideBarFilterMenu::signal_side_bar_filter_menu_item_clicked,
            MMSCMibSingleton<UiDriverManager>::instance(), &UiDriverManager::Slot_ThirdCtgMenuClick,
            Qt::DirectConnection);
    MMSCMibSingleton<UiDriverManager>::instance()->RegisterUi(this, 302);
}
