/*
 * Moves a page's driver between category levels and tells the menu and the page about it. Both
 * slots look the driver up by page id, let it change level, emit the new title and then ask the
 * page to reload. The driver has to move first, because the menu's list reads its entries anew in
 * response to the signal.
 */
#include "legacy/bars/SideMenuHubRelay.h"

#include "app/FileLogger.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/collections/ListPageDriver.h"
#include "shell/UiDriverManager.h"

#include <QMetaObject>
#include <QWidget>

void SideMenuHubRelay::Slot_SortBarInner_MenuClick(int _page_id, int _key, MenuItemDataModel *_node)
{
    LogInfo(QString("SideMenuHubRelay::Slot_SortBarInner_MenuClick:page %1,key %2,category %3")
                .arg(_page_id)
                .arg(_key)
                .arg(_node ? _node->GetId() : -1));
    if (!_node)
        return;
    ListPageDriver *driver = MMSCMibSingleton<UiDriverManager>::instance()->GetPageDriver(_page_id);
    if (!driver)
        return;
    QString title;
    bool hasParent = false;
    // False means no new level was entered: the menu stays as it is, yet the page below still
    // reloads.
    if (driver->EnterCategory(_key, _node, &title, &hasParent))
        emit signal_sort_bar_menu_change(_page_id, title, hasParent);
    ReloadPage(_page_id, "SideMenuHubRelay::Slot_SortBarInner_MenuClick");
}

void SideMenuHubRelay::Slot_SortBarInner_MenuBackClick(int _page_id)
{
    LogInfo(QString("SideMenuHubRelay::Slot_SortBarInner_MenuBackClick:page %1").arg(_page_id));
    ListPageDriver *driver = MMSCMibSingleton<UiDriverManager>::instance()->GetPageDriver(_page_id);
    if (!driver)
        return;
    QString title;
    bool hasParent = false;
    bool changed = false;
    driver->LeaveCategory(&title, &hasParent, &changed);
    if (!changed)
        return;
    emit signal_sort_bar_menu_change(_page_id, title, hasParent);
    ReloadPage(_page_id, "SideMenuHubRelay::Slot_SortBarInner_MenuBackClick");
}

void SideMenuHubRelay::ReloadPage(int pageId, const char *caller)
{
    QWidget *page = MMSCMibSingleton<UiDriverManager>::instance()->GetUi(pageId);
    // The method is found by name at run time, so the page must offer ReloadPage as a slot or
    // invokable without arguments. Renaming it there would still compile, and the reload would
    // just end in this log line.
    if (!page || !QMetaObject::invokeMethod(page, "ReloadPage"))
        LogInfo(QString("%1:page %2 not reloaded (not registered or no ReloadPage)").arg(caller).arg(pageId));
}
