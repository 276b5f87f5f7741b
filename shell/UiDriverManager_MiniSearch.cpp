// The hub's slots for the older mini window's searcher and category menu.
#include "shell/UiDriverManager.h"

#include "app/FileLogger.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/browse/filters/Ui_FilterBar.h"
#include "legacy/collections/ListPageDriver.h"

namespace {

// Pages whose filter menus a category of the mini window leaves as they are:
// the search results, the user's own models and the task page.
bool KeepsFilterMenus(int pageId)
{
    return pageId == UiHub::UiModelSearchPage || pageId == 314 || pageId == 315;
}

} // namespace

void UiDriverManager::ClearKeySearch(ListPageDriver *driver, const char *caller)
{
    if (driver)
        driver->SetKeyword(QString());
    if (GetUi(UiMiniMainTop))
        CallLegacyPart(UiMiniMainTop, caller, "ClearSearch");
}

void UiDriverManager::Slot_key_search_changed(QString _key)
{
    if (ListPageDriver *driver = GetPageDriver(UiHub::UiModelSearchPage))
        driver->SetKeyword(_key.remove(QLatin1Char('\'')));
}

void UiDriverManager::Slot_do_key_search()
{
    if (GetUi(UiMiniMainMiddle))
        CallLegacyPart(UiMiniMainMiddle, "Slot_do_key_search", "ShowMainMenu", Q_ARG(bool, true));
    // The searcher shows the count under its box once the search page has it.
    const bool started = ReloadPage(UiHub::UiModelSearchPage, [this](int count) {
        emit signal_show_search_result_count(count, 0);
    });
    if (!started)
        LogInfo(QStringLiteral("UiDriverManager::Slot_do_key_search:no search page to search"));
    Slot_TopBar_TabNavigation_Switch(UiHub::UiModelSearchPage);
}

void UiDriverManager::Slot_SideBarFilterMenuClick(int, int, MenuItemDataModel *_node)
{
    if (!_node)
        return;
    const int page = GetCurrentPageId();
    ListPageDriver *driver = GetPageDriver(page);
    if (driver)
        driver->SetCategoryNode(nullptr, _node);
    // On the search results a category narrows the search: the key word stays.
    if (page != UiHub::UiModelSearchPage)
        ClearKeySearch(driver, "Slot_SideBarFilterMenuClick");
    if (GetUi(page)) {
        CallLegacyPart(page, "Slot_SideBarFilterMenuClick", "ReloadPage");
        if (!KeepsFilterMenus(page)) {
            for (Ui_FilterBar *bar : GetUi(page)->findChildren<Ui_FilterBar *>())
                bar->ResetFilterMenus();
        }
    }
    if (GetUi(UiMainMiddle))
        CallLegacyPart(UiMainMiddle, "Slot_SideBarFilterMenuClick", "SetTitle", Q_ARG(QString, _node->GetName()));
    ExitMiniModeIfActive();
}
