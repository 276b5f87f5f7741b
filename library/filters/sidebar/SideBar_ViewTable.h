#pragma once

#include "widgets/lists/FatherTableFastReload.h"

#include <QMutex>

class MenuItemDataModel;

// The rows of the side-bar menu: one top row per child of the tree's root.
// The load only asks for a build; the build reads the tree the hub keeps
// for the menu type (on the GUI thread, where the tree is replaced). It
// keeps the id last reported, so that picking another row or leaf takes the
// chosen look off the one picked before.
class SideBar_ViewTable : public FatherTableFastReload
{
    Q_OBJECT

public:
    SideBar_ViewTable(int menuType, int useHubPage);
    ~SideBar_ViewTable() override;

    void SetMenuType(int menuType);
    int GetMenuType() const { return m_menuType; }
    // The id last reported (0 before the first pick).
    int GetChoosedId() const { return m_choosedId; }
    // The menu type whose tree the next build shows.
    int TreeType() const;

    void load_data(int arg) override;
    void build_rows() override;

signals:
    void signal_my_item_clicked(int menuType, int id, MenuItemDataModel *node);

public slots:
    void slot_my_item_clicked(int type, int id, MenuItemDataModel *node);

private:
    int m_useHubPage = 0;
    int m_menuType = 0;
    QMutex m_mutex;
    int m_choosedId = 0;
};
