#include "legacy/upload/categories/ModelCategorySideBar.h"

#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBarFilterMenu.h"

#include <QGridLayout>

ModelCategorySideBar::ModelCategorySideBar(int menuType, QWidget *parent)
    : ModelCategoryTree(parent)
{
    m_menu = new SideBarFilterMenu(menuType, this, false);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_menu, 0, 0);
    setFixedWidth(m_menu->width());
    connect(m_menu, &SideBarFilterMenu::signal_side_bar_filter_menu_item_clicked, this,
            &ModelCategoryTree::signal_side_bar_filter_menu_item_clicked);
}

void ModelCategorySideBar::SetMenuType(int menuType)
{
    m_menu->SetMenuType(menuType);
}

void ModelCategorySideBar::Reload()
{
    m_menu->Reload();
}
