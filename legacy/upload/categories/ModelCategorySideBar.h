#pragma once

#include "legacy/upload/categories/ModelCategoryTree.h"

class SideBarFilterMenu;

// The chooser's category tree: the side-bar category menu of a section's
// menu type (it reads the tree the hub's catalogue page keeps for it), not
// following the hub's current page. Clicks come out as the menu reports them.
class ModelCategorySideBar : public ModelCategoryTree
{
    Q_OBJECT

public:
    ModelCategorySideBar(int menuType, QWidget *parent);

    void SetMenuType(int menuType) override;
    void Reload() override;

    SideBarFilterMenu *menu() const { return m_menu; }

private:
    SideBarFilterMenu *m_menu = nullptr;
};
