#include "drivers/models/Voq_Item_DataDriver.h"

#include "app/ApiPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "data/session/Login2_DataDriver.h"
#include "data/net/ThisJsonCommon.h"
#include "shell/UiDriverManager.h"

#include <QMetaType>

Voq_Item_DataDriver::Voq_Item_DataDriver() = default;

void Voq_Item_DataDriver::ConnectUiSignals()
{
    qRegisterMetaType<StringMap>("StringMap");
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    connect(this, &Voq_Item_DataDriver::signal_api_start_loading, hub, &UiDriverManager::Slot_api_start_loading,
            Qt::QueuedConnection);
    connect(this, &Voq_Item_DataDriver::signal_api_finish_loading, hub, &UiDriverManager::Slot_api_finish_loading,
            Qt::QueuedConnection);
}

void Voq_Item_DataDriver::Init()
{
}

bool Voq_Item_DataDriver::ApiGetMyModelClassify(QMap<int, CategoryDataModel> &categories)
{
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    const QString body = QString("userId=%1&from=2&token=%2").arg(session->GetUserId()).arg(session->GetToken());
    const QString reply = PostUrl(QString::fromStdString(LAPI_MODEL_CLASSIFY), body, HOST_LEGACY_API);
    Json::Value root;
    if (!ThisJsonCommon::ParseObject(reply, &root)) {
        LogWarn("ApiGetMyModelClassify error 0:" + MaskSecrets(reply));
        return false;
    }
    if (!ThisJsonCommon::GetBool(root, "success")) {
        LogWarn("ApiGetMyModelClassify error 1:" + MaskSecrets(reply));
        return false;
    }
    ParseCategoryTree(ThisJsonCommon::Member(root, "data"), categories);
    return true;
}

void Voq_Item_DataDriver::ParseCategoryTree(const Json::Value &list, QMap<int, CategoryDataModel> &categories)
{
    if (!list.isArray())
        return;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        const Json::Value &element = list[i];
        if (!element.isObject())
            continue;
        CategoryDataModel category;
        category.Set_Id(ThisJsonCommon::GetInt(element, "id"));
        category.Set_Name(ThisJsonCommon::GetString(element, "name"));
        category.Set_ParentId(ThisJsonCommon::GetInt(element, "parentId"));
        categories.insert(category.Get_Id(), category);
        ParseCategoryTree(ThisJsonCommon::Member(element, "subCategoryList"), categories);
    }
}
