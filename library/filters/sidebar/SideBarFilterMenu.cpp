/*
 * Wraps the table of category rows in a fixed-width column with a separator that starts hidden.
 * Picks pass straight from the view's signal to this widget's own, and Reload hands the work to
 * the view.
 */
#include "library/filters/sidebar/SideBarFilterMenu.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBar_ViewTable.h"

#include <QGridLayout>
#include <QLabel>

SideBarFilterMenu::SideBarFilterMenu(int menuType, QWidget *parent, int useHubPage)
    : QWidget(parent)
    , m_host(parent)
    , m_useHubPage(useHubPage)
    , m_menuType(menuType)
{
    setFixedWidth(276);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_view = new SideBar_ViewTable(menuType, useHubPage);
    m_separator = new QLabel(this);
    m_separator->setFixedWidth(1);
    m_separator->setStyleSheet("border:1px solid rgb(204,204,204);");
    m_separator->hide();
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 0);
    // The view is built without a parent; adding it here makes the menu its parent, which then
    // deletes it.
    m_grid->addWidget(m_view, 0, 0);
    m_grid->addWidget(m_separator, 0, 1);
    connect(m_view, &SideBar_ViewTable::signal_my_item_clicked, this,
            &SideBarFilterMenu::signal_side_bar_filter_menu_item_clicked);
}

void SideBarFilterMenu::Reload()
{
    m_view->start_load(0);
}

void SideBarFilterMenu::SetMenuType(int menuType)
{
    // Stores the type here and in the view without rebuilding; rows already shown keep their old
    // type until a reload.
    m_menuType = menuType;
    m_view->SetMenuType(menuType);
}
