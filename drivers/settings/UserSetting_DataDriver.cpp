#include "drivers/settings/UserSetting_DataDriver.h"

#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "store/LocalStoreDataDriver.h"

#include <QDir>

namespace {

QString WithFinalSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

UserSetting_DataDriver::UserSetting_DataDriver()
{
    Init();
}

QString UserSetting_DataDriver::GetModelDownloadDir()
{
    QString stored;
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->ModelFileDownloadDirPath(stored, true);
    if (!stored.isEmpty() && QDir(stored).exists())
        return WithFinalSlash(stored);

    const QString pictures = UserConfig().imagesDir;
    if (QDir(pictures + "/client").exists())
        return pictures;

    // The default: a store folder of its own in the user data folder, beside
    // the picture cache rather than in it, so that the cache's janitor and the
    // downloads never share a folder. (Another fixed drive with more room than
    // the system drive would be chosen here; on this platform the user data
    // folder's drive is the one to use.)
    const QString store = UserDataDir + "VOQVR_Store/";
    SetModelDownloadDir(store);
    return store;
}

void UserSetting_DataDriver::SetModelDownloadDir(const QString &folder)
{
    QString value = WithFinalSlash(folder);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->ModelFileDownloadDirPath(value, false);
    MakeFolderPath(value);
}
