// The drivers behind the task codes, the start-up of the first drivers, and
// what the data layer below them asks of them.
#include "drivers/AllDataDriverManager.h"

#include "data/session/Cache_DataDriver.h"
#include "data/session/CommonDataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ModelDownloadFolder.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/models/SkRecord_DataDriver.h"
#include "drivers/models/Voq_Item_DataDriver.h"
#include "drivers/news/HotNews_DataDriver.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "drivers/news/RollMessages_DataDriver.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "engine/VRFrandle_Caller.h"
#include "store/LocalStoreDataDriver.h"

namespace {

QString ModelDownloadDir()
{
    return MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
}

QList<int> TakeWaitingSceneIds()
{
    return MMSCMibSingleton<TransferHistory_DataDriver>::instance()->TakeWaitingSceneIds();
}

bool GetScenesByIds(const QStringList &ids, std::string *reply)
{
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetScenesByIds(ids, reply);
}

// The downloaders and the scene cache stand below the drivers and never name
// them: they get the model download folder, the scene lookups and the road
// of a scene's files' removal from here, handed in as the program (or a test
// program) starts, before anything can download or sign in. Every program
// that holds the driver manager holds this.
[[maybe_unused]] const bool kHandedToDataLayer = (ModelDownloadFolder::SetSource(&ModelDownloadDir),
                                                  Cache_DataDriver::SetSceneSource(&TakeWaitingSceneIds, &GetScenesByIds),
                                                  UiHub::SetPackageRemover(&UE4_Caller::RemoveScenePackageFiles),
                                                  true);

} // namespace

void AllDataDriverManager::Init()
{
    // The client identity registers itself with the UI hub, which finds it there.
    m_identity.reset(new CommonDataDriver());
    m_identity->CollectClientInfo();

    MMSCMibSingleton<Login_DataDriver>::instance();
    MMSCMibSingleton<LocalStoreDataDriver>::instance();
    // The model download folder is settled now, while a new store's writes
    // need no sync (until the event loop's first turn); the catalogue driver,
    // made after the first paint, only reads it then.
    MMSCMibSingleton<UserSetting_DataDriver>::instance()->GetModelDownloadDir();
    MMSCMibSingleton<TransferHistory_DataDriver>::instance();
    MMSCMibSingleton<UE4_Caller>::instance();
    MMSCMibSingleton<VRFrandle_Caller>::instance();
    MMSCMibSingleton<Voq_Item_DataDriver>::instance()->ConnectUiSignals();
}

void AllDataDriverManager::StartCatalogueDriver()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance();
}

void AllDataDriverManager::StopDrivers()
{
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->Stop();
    MMSCMibSingleton<SkItem_DataDriver>::instance()->RequestStop();
    MMSCMibSingleton<Voq_Item_DataDriver>::instance()->Init();
}

void AllDataDriverManager::ResumeDrivers()
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->ClearStopRequest();
}

bool AllDataDriverManager::Operations::UploadRemoteLog(const QString &text)
{
    return MMSCMibSingleton<Login_DataDriver>::instance()->APIUploadRemoteLog(text);
}

bool AllDataDriverManager::Operations::GetPushMessages()
{
    return MMSCMibSingleton<PushMessage_DataDriver>::instance()->ApiGetPushMessages();
}

bool AllDataDriverManager::Operations::SceneDownloadRecord(const QString &id, const QString &flag)
{
    return MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiSceneDownload(id, flag);
}

bool AllDataDriverManager::Operations::MapsDownloadRecord(const QString &id, const QString &flag)
{
    return MMSCMibSingleton<SkRecord_DataDriver>::instance()->RecordMapsDownload(id, flag);
}

bool AllDataDriverManager::Operations::GetHotNews()
{
    return MMSCMibSingleton<HotNews_DataDriver>::instance()->ApiGetHotNews();
}

bool AllDataDriverManager::Operations::GetRollMessages()
{
    return MMSCMibSingleton<RollMessages_DataDriver>::instance()->ApiGetRollMessages();
}

bool AllDataDriverManager::Operations::RefreshMyModelClassify()
{
    return MMSCMibSingleton<SkItem_DataDriver>::instance()->RefreshMyModelClassify();
}

bool AllDataDriverManager::Operations::GetOnlineUsers()
{
    return MMSCMibSingleton<Login_DataDriver>::instance()->APIGetOnlineUsers();
}

bool AllDataDriverManager::Operations::UpdateLoginDate()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->APIUpdateLoginDate();
}

bool AllDataDriverManager::Operations::CheckKickout()
{
    return MMSCMibSingleton<Login_DataDriver>::instance()->APICheckKickout();
}

bool AllDataDriverManager::Operations::IsKickedOut()
{
    return MMSCMibSingleton<Login_DataDriver>::instance()->IsKickedOut();
}

bool AllDataDriverManager::Operations::GetBonusPoints()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance()->APIGetBonusPoints();
}

bool AllDataDriverManager::Operations::CreateMyProjectFromSkPlugin(const QString &mainSkpPath)
{
    return MMSCMibSingleton<Voq_UserProject_DataDriver>::instance()->CreateMyProjectFromSkPlugin(mainSkpPath);
}
