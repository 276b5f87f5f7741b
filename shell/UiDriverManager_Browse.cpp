// The hub's side of the older browse pages: the filter bar's menus and
// choosers, the page selector, and the signed-in web pages their cards open.
#include "shell/UiDriverManager.h"

#include "app/FileLogger.h"
#include "data/records/AttributeDataModel.h"
#include "data/session/Login2_DataDriver.h"
#include "legacy/browse/BrowseModeSmall.h"
#include "legacy/browse/filters/Ui_FilterBar.h"
#include "legacy/collections/ListPageDriver.h"
#include "widgets/lists/paging/SelectPagesBar.h"

void UiDriverManager::GetPageItem(AttributeDataModel &out, int pageId, int, int attributeId)
{
    out = AttributeDataModel();
    if (ListPageDriver *driver = GetPageDriver(pageId))
        out = driver->GetAttribute(attributeId);
}

void UiDriverManager::RefreshPageFromStore(int pageId, QMap<int, QPair<int, QString>> *out)
{
    if (out)
        out->clear();
    ListPageDriver *driver = GetPageDriver(pageId);
    if (!driver)
        return;
    QMap<int, AttributeDataModel> attributes;
    driver->LoadAttributes(attributes);
    if (!out)
        return;
    for (auto it = attributes.constBegin(); it != attributes.constEnd(); ++it)
        out->insert(it.key(), qMakePair(it.value().Get_Id(), it.value().Get_Name()));
}

void UiDriverManager::SetLoginUserField(const QString &url)
{
    MMSCMibSingleton<Login2_DataDriver>::instance()->GetWebLoginUrl(url);
}

void UiDriverManager::Slot_FilterMenuClick(int _page_id, int _menu_index, int _value_id, int _attribute_id,
                                           QString _text)
{
    if (_attribute_id == 0)
        return;
    ListPageDriver *driver = GetPageDriver(_page_id);
    if (!driver)
        return;
    driver->BuildFilterString(_value_id, _attribute_id);
    if (QWidget *page = GetUi(BrowsePageUi(_page_id))) {
        if (auto *bar = page->findChild<Ui_FilterBar *>())
            bar->Slot_Set_FilterMenu(_menu_index, _text);
    }
    // A filter of the catalogue replaces a search.
    ClearKeySearch(driver, "Slot_FilterMenuClick");
    CallLegacyPart(BrowsePageUi(_page_id), "Slot_FilterMenuClick", "ReloadPage");
}

void UiDriverManager::Slot_HasLinkChooserButtonClick(int _page_type, int _id)
{
    if (ListPageDriver *driver = GetPageDriver(_page_type))
        driver->SetHasLink(_id);
    CallLegacyPart(BrowsePageUi(_page_type), "Slot_HasLinkChooserButtonClick", "ReloadPage");
}

void UiDriverManager::Slot_IsFreeChooserButtonClick(int _page_id, int _key)
{
    if (ListPageDriver *driver = GetPageDriver(_page_id))
        driver->SetIsFree(_key);
    CallLegacyPart(BrowsePageUi(_page_id), "Slot_IsFreeChooserButtonClick", "ReloadPage");
}

void UiDriverManager::Slot_StoreTypeGroupButtonClick(int _page_id, int _state)
{
    if (ListPageDriver *driver = GetPageDriver(_page_id))
        driver->SetStoreType(_state == 1 ? 1 : 0);
    CallLegacyPart(BrowsePageUi(_page_id), "Slot_StoreTypeGroupButtonClick", "ReloadPage");
    for (int id = UiFirstLegacyPage; id <= UiLastLegacyPage; ++id) {
        if (QWidget *page = GetUi(id)) {
            for (Ui_FilterBar *bar : page->findChildren<Ui_FilterBar *>())
                bar->ResetFilterMenus();
        }
    }
}

bool UiDriverManager::ReloadPage(int pageId, std::function<void(int)> counted)
{
    if (pageId == 0)
        return false;
    QWidget *page = GetUi(BrowsePageUi(pageId));
    BrowseModeSmall *list = page ? page->findChild<BrowseModeSmall *>() : nullptr;
    if (!list) {
        LogInfo(QString("UiDriverManager::ReloadPage:page %1 has no browse list").arg(pageId));
        return false;
    }
    list->ReloadAsync(true, std::move(counted));
    return true;
}

void UiDriverManager::Slot_SelectPageChanged(int _page_id, int _page)
{
    ListPageDriver *driver = GetPageDriver(_page_id);
    if (!driver)
        return;
    driver->SetCurrentPage(_page);
    QWidget *page = GetUi(BrowsePageUi(_page_id));
    if (!page)
        return;
    if (auto *bar = page->findChild<SelectPagesBar *>())
        bar->setCurrentPage(_page, false);
    CallLegacyPart(BrowsePageUi(_page_id), "Slot_SelectPageChanged", "ReloadList");
}
