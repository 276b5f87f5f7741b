#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreInspector.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

class ModelDownloadDir : public ::testing::Test
{
protected:
    void TearDown() override { UserDataDir.clear(); }

    QString Stored()
    {
        QString value;
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->ModelFileDownloadDirPath(value, true);
        return value;
    }

    StoreInspector db;
    UserSetting_DataDriver *driver = MMSCMibSingleton<UserSetting_DataDriver>::instance();
};

} // namespace

TEST_F(ModelDownloadDir, TheDefaultIsAPrivateStoreFolderBesideThePictureCache)
{
    // Not the picture folder: the cache's janitor deletes pictures there.
    const QString store = db.DataDir() + "VOQVR_Store/";
    EXPECT_EQ(driver->GetModelDownloadDir(), store);
    EXPECT_NE(store, UserConfig().imagesDir);
    EXPECT_EQ(Stored(), store);
    EXPECT_TRUE(QDir(store).exists());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(store).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(ModelDownloadDir, AStoredFolderThatExistsIsKept)
{
    struct Case
    {
        const char *name;
        QString folder;
    } cases[] = {
        {"a folder of the user's choice", db.DataDir() + "store_here"},
        // An older installation stored the picture folder itself.
        {"the picture folder", UserConfig().imagesDir},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        driver->SetModelDownloadDir(c.folder);
        const QString stored = c.folder.endsWith('/') ? c.folder : c.folder + "/";
        EXPECT_TRUE(QDir(c.folder).exists());
        EXPECT_EQ(Stored(), stored);
        EXPECT_EQ(driver->GetModelDownloadDir(), stored);
        // Gone: the default takes its place.
        ASSERT_TRUE(QDir(c.folder).removeRecursively());
        EXPECT_EQ(driver->GetModelDownloadDir(), db.DataDir() + "VOQVR_Store/");
        EXPECT_EQ(Stored(), db.DataDir() + "VOQVR_Store/");
    }
}

TEST_F(ModelDownloadDir, AnOlderInstallationsClientFolderKeepsThePictureFolder)
{
    const QString pictures = UserConfig().imagesDir;
    ASSERT_TRUE(QDir().mkpath(pictures + "client"));
    EXPECT_EQ(driver->GetModelDownloadDir(), pictures);
    EXPECT_EQ(Stored(), "");
}
