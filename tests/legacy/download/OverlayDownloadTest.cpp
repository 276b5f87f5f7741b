// The front-level overlay's tiles downloading for real from the stand-in:
// the items read as the program reads a model, a tile's file fetched through
// the hub, and the tile following the end of its download (downloaded, or
// its download hint again).
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/download/FrontLevelWidgetsContainer.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/download/UiDownloadItem_UE4.h"
#include "shell/SignedInHubTest.h"
#include "support/AnsweringAsker.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QUrl>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

class OverlayDownloadTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        window = std::make_unique<QWidget>();
        auto *layout = new QGridLayout(window.get());
        layer = new FrontLevelWidgetsContainer(window.get());
        layout->addWidget(layer, 0, 0);
        window->resize(1000, 960);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        hub->RegisterUi(nullptr, UiDriverManager::UiFrontLevelContainer);
        hub->RegisterUi(nullptr, UiDriverManager::UiDetailPopup);
        SignedInHubTest::TearDown();
    }
    ShowItemDataModel CatalogueItem(int id)
    {
        QMap<int, ShowItemDataModel> rows;
        rows[0].Set_Id(id);
        EXPECT_TRUE(MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance()->ApiGetModelDetail(rows));
        return rows.value(0);
    }
    PopupDetailAndDownload *Popup() const { return layer->Popup(); }

    std::unique_ptr<QWidget> window;
    FrontLevelWidgetsContainer *layer = nullptr;
};

TEST_F(OverlayDownloadTest, ATilesFileArrivesAndTheTileShowsIt)
{
    const struct
    {
        const char *what;
        int id;
        int tile;          // 0 SketchUp, 1 3ds Max, 2 UE4
        int answer;        // to the price question (-2: none asked)
        bool arrives;
        const char *hint;  // the tile's hint at the end
    } rows[] = {
        {"a UE4 package", 8101, 2, -2, true, "打开所在文件夹"},
        {"a charged SketchUp file, the price taken", 8103, 0, 0, true, "打开所在文件夹"},
        {"the file is gone from the server", 8103, 0, 0, false, "下载模型文件"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const ShowItemDataModel item = CatalogueItem(row.id);
        ASSERT_EQ(item.Get_Id(), row.id);
        UiDownloadItem *tile = nullptr;
        hub->Slot_ShowDetailAndDownload(item);
        tile = Popup()->Item(row.tile);
        ASSERT_TRUE(tile->isVisibleTo(Popup()));
        const QString local = tile->LocalPath();
        ASSERT_FALSE(local.isEmpty());
        QFile::remove(local);
        if (!row.arrives) {
            const std::string path = QUrl(tile->FileUrl()).path().toStdString();
            server->sim().addFault(path, StatusFault(404, "gone"));
        }
        // Shown again: the tile starts from the catalogue's record.
        hub->Slot_ShowDetailAndDownload(item);
        ASSERT_EQ(tile->DownloadButton()->toolTip(), "下载模型文件");
        QList<std::pair<int, bool>> ends;
        QObject::connect(hub, &UiDriverManager::signals_ItemDownloadFinished, tile,
                         [&](int id, bool ok) { ends.append({id, ok}); });
        AnsweringAsker asker(row.answer);
        tile->slot_this_clicked();
        EXPECT_EQ(asker.questions().size(), row.answer == -2 ? 0 : 1);
        EXPECT_TRUE(tile->IsBusy());
        ASSERT_TRUE(WaitUntil([&] { return !ends.isEmpty(); }));
        EXPECT_EQ(ends.first(), std::make_pair(row.id, row.arrives));
        EXPECT_FALSE(tile->IsBusy());
        EXPECT_EQ(tile->DownloadButton()->toolTip(), row.hint);
        EXPECT_EQ(QFileInfo(local).isFile(), row.arrives);
        if (row.tile == 2) {
            auto *ue4 = static_cast<UiDownloadItem_UE4 *>(tile);
            EXPECT_EQ(ue4->ImportButton()->isVisibleTo(ue4), row.arrives);
        }
        // Refreshed, the popup keeps a file that arrived downloaded.
        Popup()->RefreshItem(row.id);
        EXPECT_EQ(tile->DownloadButton()->toolTip(), row.hint);
        server->sim().clearFaults();
        QObject::disconnect(hub, &UiDriverManager::signals_ItemDownloadFinished, tile, nullptr);
    }
}

TEST_F(OverlayDownloadTest, AnotherItemsDownloadLeavesTheTilesAlone)
{
    const ShowItemDataModel charged = CatalogueItem(8103);
    hub->Slot_ShowDetailAndDownload(charged);
    UiDownloadItem *tile = Popup()->Item(0);
    // A download the popup did not ask for (a browse card's) ends.
    emit hub->signals_ItemDownloadFinished(8103, true);
    EXPECT_EQ(tile->DownloadButton()->toolTip(), "下载模型文件");
    EXPECT_FALSE(tile->Item().Get_SkpLoaded());
}

} // namespace
