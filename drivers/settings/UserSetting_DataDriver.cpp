#include "drivers/settings/UserSetting_DataDriver.h"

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

    // The default: the picture folder. (Another fixed drive with more room
    // than the system drive would be chosen here; on this platform the user
    // data folder's drive is the one to use.)
    SetModelDownloadDir(pictures);
    return pictures;
}

void UserSetting_DataDriver::SetModelDownloadDir(const QString &folder)
{
    QString value = WithFinalSlash(folder);
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->ModelFileDownloadDirPath(value, false);
    QDir().mkpath(value);
}
