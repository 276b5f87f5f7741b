#include "data/records/MenuItemDataModel.h"

MenuItemDataModel::~MenuItemDataModel()
{
    for (MenuItemDataModel *child : m_children)
        delete child;
    m_children.clear();
}

void MenuItemDataModel::AddChild(MenuItemDataModel *child)
{
    if (!child)
        return;
    m_children.push_back(child);
    ++m_childCount;
}
