#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "drivers/settings/UserSetting_DataDriver.h"
#include "store/LocalStoreDataDriver.h"
#include "store/StoreInspector.h"

#include <gtest/gtest.h>

#include <QDir>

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

TEST_F(ModelDownloadDir, TheDefaultIsThePictureFolderStoredAndMade)
{
    const QString pictures = UserConfig().imagesDir;
    EXPECT_EQ(driver->GetModelDownloadDir(), pictures);
    EXPECT_EQ(Stored(), pictures);
    EXPECT_TRUE(QDir(pictures).exists());
}

TEST_F(ModelDownloadDir, AStoredFolderThatExistsIsKept)
{
    const QString chosen = db.DataDir() + "store_here";
    driver->SetModelDownloadDir(chosen);
    EXPECT_TRUE(QDir(chosen).exists());
    EXPECT_EQ(Stored(), chosen + "/");
    EXPECT_EQ(driver->GetModelDownloadDir(), chosen + "/");
    // Gone: the default takes its place.
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    EXPECT_EQ(driver->GetModelDownloadDir(), UserConfig().imagesDir);
    EXPECT_EQ(Stored(), UserConfig().imagesDir);
}

TEST_F(ModelDownloadDir, AnOlderInstallationsClientFolderKeepsThePictureFolder)
{
    const QString pictures = UserConfig().imagesDir;
    ASSERT_TRUE(QDir().mkpath(pictures + "client"));
    EXPECT_EQ(driver->GetModelDownloadDir(), pictures);
    EXPECT_EQ(Stored(), "");
}
