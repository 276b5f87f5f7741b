#pragma once

#include <QWidget>

class MenuItemDataModel;
class QGridLayout;
class QLabel;
class SideBar_ViewTable;

// The foldable three-level category menu of a side bar (276 wide): top
// rows unfold to second-level rows, which unfold to leaves. It shows the
// category tree the UI hub keeps for its menu type (or for the page shown
// in the title bar, when built to follow it) and reports the picked node.
class SideBarFilterMenu : public QWidget
{
    Q_OBJECT

public:
    // useHubPage: non-zero takes the menu type from the hub's current page
    // at each load instead of menuType.
    SideBarFilterMenu(int menuType, QWidget *parent, int useHubPage);

    // Loads the tree again and rebuilds the rows.
    void Reload();
    void SetMenuType(int menuType);
    int GetMenuType() const { return m_menuType; }
    SideBar_ViewTable *View() const { return m_view; }

signals:
    // (menu type, id, node) of the row or leaf the user picked.
    void signal_side_bar_filter_menu_item_clicked(int menuType, int id, MenuItemDataModel *node);

private:
    QGridLayout *m_grid = nullptr;
    SideBar_ViewTable *m_view = nullptr;
    QLabel *m_separator = nullptr;
    QWidget *m_host = nullptr;
    int m_useHubPage = 0;
    int m_menuType = 0;
};
