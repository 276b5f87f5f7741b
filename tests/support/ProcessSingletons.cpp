#include "support/ProcessSingletons.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/SettingsWriteQueue.h"
#include "app/startup/Twins_Process_Caller.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "data/transfers/files/AloneDownloaderManager.h"
#include "data/transfers/pictures/PicturesLookedAhead.h"
#include "drivers/AllDataDriverManager.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "drivers/models/SkRecord_DataDriver.h"
#include "drivers/models/UE4_Tool_DataDriver.h"
#include "drivers/models/Voq_Item_DataDriver.h"
#include "drivers/news/HotNews_DataDriver.h"
#include "drivers/news/PushMessage_DataDriver.h"
#include "drivers/news/RollMessages_DataDriver.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "drivers/settings/QSS_DataDriver.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "engine/UE4_Caller.h"
#include "engine/VRFrandle_Caller.h"
#include "store/LocalStoreDataDriver.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <gtest/gtest.h>
#include <QEvent>

namespace {

// Only keeps a pool job that never ends from hanging the run.
const int kPoolBoundMs = 60000;

// One pass over every class, users first: the hub uses the task queue, the
// queue the drivers, the drivers the sessions and the store, and everything
// the paths and the logger.
template <class... T>
int ResetAll()
{
    int deleted = 0;
    ((deleted += ResetSingleton<T>() ? 1 : 0), ...);
    return deleted;
}

int ResetOnePass()
{
    // The hub first: it uses everything below.
    const int windows = ResetWindowLayerSingletons();
    return windows +
           ResetAll<AllDataDriverManager, Twins_Process_Caller, UE4_Caller, VRFrandle_Caller,
                    AloneDownloaderManager, Voq_VR_DataDriver, Voq_Item_DataDriver, Voq_UserCollections_DataDriver,
                    Voq_UserProject_DataDriver, UE4_Tool_DataDriver, VOQvr_360Pano_DataDriver, HotNews_DataDriver,
                    PushMessage_DataDriver,
                    RollMessages_DataDriver, QSS_DataDriver, SkItem_DataDriver, SkRecord_DataDriver,
                    TransferHistory_DataDriver, UserSetting_DataDriver, Cache_DataDriver, Login_DataDriver,
                    Login2_DataDriver, LocalStoreDataDriver, AppPaths, SettingsWriteQueue, FileLogger>();
}

} // namespace

void ResetProcessSingletons()
{
    // The pool's jobs use the singletons (the store, the logger) and what a
    // test set (the program folder): they end first.
    if (!OffThreadJob::Pool()->waitForDone(kPoolBoundMs))
        ADD_FAILURE() << "a pool job still runs " << kPoolBoundMs << " ms after the test";
    // Objects whose deletion was asked for (deleteLater) go first: they may
    // still point at the singletons.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // What a list's load found missing in this test's picture folder.
    PicturesLookedAhead::Clear();
    for (int pass = 0; pass < 4 && ResetOnePass() > 0; ++pass) {
    }
}
