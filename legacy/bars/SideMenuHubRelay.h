#pragma once

#include "app/MMSCMibSingleton.h"

#include <QObject>
#include <QString>

class MenuItemDataModel;

// What the UI hub does for the side category menus of the older list pages
// (the hub itself offers no slots for them): a row click filters the page's
// list-page driver by the category and, when it has sub-categories, enters
// it; the back button goes up one level. Each new level is announced with
// signal_sort_bar_menu_change, which the menu of that page shows, and the
// page is asked to reload. Process-wide, GUI thread only.
class SideMenuHubRelay : public QObject, public MMSCMibSingleton<SideMenuHubRelay>
{
    Q_OBJECT

public:
    SideMenuHubRelay() = default;

signals:
    void signal_sort_bar_menu_change(int _page_id, QString _title, bool _can_back);

public slots:
    // A null node or a page without a driver does nothing (both are logged).
    void Slot_SortBarInner_MenuClick(int _page_id, int _key, MenuItemDataModel *_node);
    // At the top level nothing changes.
    void Slot_SortBarInner_MenuBackClick(int _page_id);

private:
    static void ReloadPage(int pageId, const char *caller);
};
