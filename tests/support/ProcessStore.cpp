/*
 * The store is first asked for while UserDataDir points into a static temporary folder; the
 * caller's own value is put back right after.
 */
#include "support/ProcessStore.h"

#include "app/AppPaths.h"
#include "store/LocalStoreDataDriver.h"

#include <QTemporaryDir>

LocalStoreDataDriver *ProcessStore()
{
    static QTemporaryDir folder;
    static LocalStoreDataDriver *store = [] {
        const QString saved = UserDataDir;
        UserDataDir = folder.path() + "/";
        LocalStoreDataDriver *opened = MMSCMibSingleton<LocalStoreDataDriver>::instance();
        UserDataDir = saved;
        return opened;
    }();
    return store;
}
