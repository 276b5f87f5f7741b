// The hub's slots for the older mini window's searcher and category menu.
#include "shell/UiDriverManager.h"

#include "app/FileLogger.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/collections/ListPageDriver.h"

namespace {

const int kModelSearchPage = 312;

} // namespace

void UiDriverManager::Slot_key_search_changed(QString _key)
{
    if (ListPageDriver *driver = GetPageDriver(kModelSearchPage))
        driver->SetKeyword(_key.remove(QLatin1Char('\'')));
}

void UiDriverManager::Slot_do_key_search()
{
    if (GetUi(UiMiniMainMiddle))
        CallLegacyPart(UiMiniMainMiddle, "Slot_do_key_search", "ShowMainMenu", Q_ARG(bool, true));
    if (GetUi(kModelSearchPage))
        CallLegacyPart(kModelSearchPage, "Slot_do_key_search", "ReloadPage");
    Slot_TopBar_TabNavigation_Switch(kModelSearchPage);
}

void UiDriverManager::Slot_SideBarFilterMenuClick(int, int, MenuItemDataModel *_node)
{
    if (!_node)
        return;
    const int page = GetCurrentPageId();
    if (ListPageDriver *driver = GetPageDriver(page)) {
        driver->SetCategoryNode(nullptr, _node);
        if (page == kModelSearchPage)
            driver->SetKeyword(QString());
    }
    if (page == kModelSearchPage && GetUi(UiMiniMainTop))
        CallLegacyPart(UiMiniMainTop, "Slot_SideBarFilterMenuClick", "ClearSearch");
    if (GetUi(page))
        CallLegacyPart(page, "Slot_SideBarFilterMenuClick", "ReloadPage");
    ExitMiniModeIfActive();
}
