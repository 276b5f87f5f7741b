// The catalogue driver's part in the signed-in runtime: its downloaders, the
// stop request of logout and the user's own model categories (task code 800).
#include "app/AppPaths.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/ModelPicLoopDownloader.h"
#include "data/transfers/SkpFileLoopDownloader2.h"
#include "data/transfers/TexturePicLoopDownloader.h"
#include "drivers/models/SkItem_DataDriver.h"
#include "support/DataDirTest.h"

#include <gtest/gtest.h>

namespace {

class SkItem_DataDriverTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        session = MMSCMibSingleton<Login2_DataDriver>::instance();
        session->ClearSession();
        driver = MMSCMibSingleton<SkItem_DataDriver>::instance();
    }

    void TearDown() override
    {
        session->ClearSession();
        DemoPlatformTest::TearDown();
    }

    Login2_DataDriver *session = nullptr;
    SkItem_DataDriver *driver = nullptr;
};

TEST_F(SkItem_DataDriverTest, DownloadersAreReadyAndTheFileLoopWaits)
{
    ASSERT_NE(driver->GetModelPicDownloader(), nullptr);
    ASSERT_NE(driver->GetTexturePicDownloader(), nullptr);
    ASSERT_NE(driver->GetPicAdministrator(), nullptr);
    EXPECT_TRUE(driver->GetModelPicDownloader()->IsLoopRunning());
    EXPECT_TRUE(driver->GetTexturePicDownloader()->IsLoopRunning());
    EXPECT_EQ(driver->GetModelPicDownloader()->FreeWorkerCount(), 5);
    EXPECT_EQ(driver->GetTexturePicDownloader()->FreeWorkerCount(), 2);
    SkpFileLoopDownloader2 *files = driver->GetSkpFileDownloader();
    ASSERT_NE(files, nullptr);
    EXPECT_FALSE(files->IsLoopRunning());
    EXPECT_EQ(files->FreeWorkerCount(), 1);

    EXPECT_TRUE(driver->EnqueueSkpDownload(7, "/static/files/chair.skp", false));
    EXPECT_TRUE(files->IsLoopRunning());
    EXPECT_EQ(files->QueuedIds(), QList<int>{7});
    EXPECT_TRUE(driver->EnqueueThumbDownload(1, 8, "/static/pics/8.jpg", true));
    EXPECT_EQ(driver->GetModelPicDownloader()->QueuedIds(), QList<int>{8});
}

TEST_F(SkItem_DataDriverTest, StopRequest)
{
    EXPECT_FALSE(driver->IsStopRequested());
    driver->SetLoopEnabled();
    EXPECT_TRUE(driver->IsStopRequested());
    driver->ClearStopRequest();
    EXPECT_FALSE(driver->IsStopRequested());
}

TEST_F(SkItem_DataDriverTest, MyModelCategoriesComeFromTheLegacyHost)
{
    // Without a session the request is refused; the entry -1 is there all the same.
    EXPECT_FALSE(driver->RefreshMyModelClassify());
    QMap<int, CategoryDataModel> categories = driver->GetMyModelCategories();
    EXPECT_EQ(categories.keys(), QList<int>{-1});
    EXPECT_EQ(categories[-1].Get_Name(), QString::fromUtf8("我的所有模型"));

    ASSERT_TRUE(session->DoLogin("demo", "demo123"));
    EXPECT_TRUE(driver->RefreshMyModelClassify());
    categories = driver->GetMyModelCategories();
    EXPECT_EQ(categories.keys(), (QList<int>{-1, 11, 12}));
    EXPECT_EQ(categories[12].Get_ParentId(), 11);
    EXPECT_EQ(categories[11].Get_Name(), QString::fromUtf8("我的沙发"));
    const auto request = server->sim().requestsTo("/legacy/model/getModelClassify").back();
    EXPECT_EQ(request.param("userId"), "1001");
    EXPECT_EQ(request.param("from"), "2");
    EXPECT_EQ(request.param("token"), session->GetToken().toStdString());
}

} // namespace
