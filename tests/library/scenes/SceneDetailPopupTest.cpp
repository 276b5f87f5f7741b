// The scene detail popup filled from the stand-in's demo scenes: its texts,
// the picture strip, the head picture and the detail page link.
#include "library/scenes/FormSceneItemDetail_V1.h"
#include "library/scenes/SceneDetailFixture.h"
#include "library/scenes/SceneItemDetail_SmallThumbGroup.h"

#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "support/SimFaults.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QUrl>

#include "engine/UE4_Caller.h"

#include <gtest/gtest.h>

namespace {

class SceneDetailPopupTest : public SceneDetailFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SceneDetailFixture::SetUp());
        popup = new FormSceneItemDetail_V1(owner.get());
    }

    void Show(const QString &args) { popup->Slot_ReloadThisUI("FormSceneItemDetail", args); }

    FormSceneItemDetail_V1 *popup = nullptr;
};

TEST_F(SceneDetailPopupTest, ArgumentsAndWhatTheyShow)
{
    const QString json44 = SceneJson(44);
    ASSERT_FALSE(json44.isEmpty());
    struct Case
    {
        const char *what;
        QString key;
        QString args;
        int sceneId;
        bool readOnly;
        int detailPosts;
    };
    const std::vector<Case> cases = {
        {"another key", "FormMatItemDetail", json44, 0, false, 0},
        {"exactly the read-only prefix", "FormSceneItemDetail", "/ReadOnly/", 0, false, 0},
        {"read-only with JSON", "FormSceneItemDetail", "/ReadOnly/" + json44, 44, true, 1},
        {"JSON that does not parse", "FormSceneItemDetail", "{\"id\": 4", 0, false, 0},
        {"the scene", "FormSceneItemDetail", json44, 44, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        server->sim().clearRequests();
        Show(QString());  // a reset between the cases
        server->sim().clearRequests();
        popup->Slot_ReloadThisUI(c.key, c.args);
        EXPECT_EQ(popup->SceneId(), c.sceneId);
        EXPECT_EQ(popup->IsReadOnly(), c.readOnly);
        EXPECT_EQ(int(server->sim().requestsTo(kSceneDetailPath).size()), c.detailPosts) << "one detail post per show";
        if (c.sceneId) {
            EXPECT_EQ(popup->NameLabel()->text(), QStringLiteral("法式复古餐厅"));
            EXPECT_TRUE(popup->SizeLabel()->text().startsWith(QStringLiteral("大小： ")));
            EXPECT_EQ(popup->PriceBadge()->textLabel()->text(), "120");
            EXPECT_EQ(popup->StyleTag()->text(), QStringLiteral("简约"));
        }
        if (c.readOnly) {
            EXPECT_FALSE(popup->OperationButton()->isClickable());
            EXPECT_EQ(popup->OperationPicture(), ":images/voqvr/item/v1_160721/btn_download_3.png");
        }
    }
    EXPECT_EQ(server->sim().requestsTo(kSceneDetailPath).back().param("id"), "44");
}

TEST_F(SceneDetailPopupTest, CountAndAuthorFollowTheDetail)
{
    struct Case
    {
        int id;
        bool countShown;
        QString count;
        bool authorShown;
        QString price;
    };
    // 45: a negative count; 46: a blank author; 50: no count; 43: both, at a price of -1.
    for (const Case &c : {Case{45, true, "下载量： 0", true, "免费"}, Case{46, true, "", false, "30"},
                          Case{50, false, "", true, "免费"}, Case{43, true, "", true, "免费"}}) {
        SCOPED_TRACE(c.id);
        Show(SceneJson(c.id));
        EXPECT_EQ(!popup->DownloadCountLabel()->isHidden(), c.countShown);
        if (!c.count.isEmpty()) {
            EXPECT_EQ(popup->DownloadCountLabel()->text(), c.count);
        }
        EXPECT_EQ(!popup->AuthorLabel()->isHidden(), c.authorShown);
        if (c.authorShown) {
            EXPECT_TRUE(popup->AuthorLabel()->text().startsWith(QStringLiteral("作者： ")));
        }
        EXPECT_EQ(popup->PriceBadge()->textLabel()->text(), c.price);
    }
    // A failed or slow detail request: the popup still fills, without count,
    // author or strip.
    for (sim::Fault fault : {NotJsonFault(), StatusFault(500, "{}")}) {
        server->sim().addFault(kSceneDetailPath, fault);
        Show(SceneJson(44));
        EXPECT_EQ(popup->SceneId(), 44);
        EXPECT_TRUE(popup->DownloadCountLabel()->isHidden());
        EXPECT_TRUE(popup->AuthorLabel()->isHidden());
        EXPECT_TRUE(popup->ThumbStrip()->isHidden());
        EXPECT_EQ(popup->height(), 487);
    }
}

TEST_F(SceneDetailPopupTest, TheStripWalksThePicturesBothWays)
{
    struct Case
    {
        int id;
        int pictures;  // distinct
    };
    // 49: the cover alone; 47: the cover twice and one more; 48: five.
    for (const Case &c : {Case{49, 1}, Case{47, 2}, Case{48, 5}}) {
        SCOPED_TRACE(c.id);
        Show(SceneJson(c.id));
        SceneItemDetail_SmallThumbGroup *strip = popup->ThumbStrip();
        if (c.pictures < 2) {
            EXPECT_TRUE(strip->isHidden());
            EXPECT_EQ(popup->size(), QSize(700, 487));
            continue;
        }
        EXPECT_FALSE(strip->isHidden());
        EXPECT_EQ(popup->size(), QSize(700, 600));
        ASSERT_EQ(strip->Pictures().size(), c.pictures);
        Json::Value scene;
        ThisJsonCommon::Parse(SceneJson(c.id).toStdString(), &scene);
        EXPECT_EQ(strip->Pictures().first(), ThisJsonCommon::GetString(scene, "pic").split(',').first())
            << "the cover first";
        // Next to the end, once more (nothing moves), then back to the start.
        QList<QPair<int, int>> walk;
        for (int i = 0; i < c.pictures; ++i) {
            strip->slot_btn_next_click();
            walk << qMakePair(strip->FirstShown(), strip->SelectedSlot());
        }
        EXPECT_EQ(strip->FirstShown() + strip->SelectedSlot(), c.pictures - 1);
        EXPECT_EQ(walk.last(), walk.at(walk.size() - 2));
        if (c.pictures == 5) {
            EXPECT_EQ(walk.mid(0, 3), (QList<QPair<int, int>>{{0, 1}, {0, 2}, {1, 2}}));
        }
        for (int i = 0; i < c.pictures; ++i)
            strip->slot_btn_prev_click();
        EXPECT_EQ(strip->FirstShown(), 0);
        EXPECT_EQ(strip->SelectedSlot(), 0);
    }
}

TEST_F(SceneDetailPopupTest, TheHeadPictureIsTheLargeOneAndALateOneOfAnEarlierSceneIsLeft)
{
    Show(SceneJson(47));
    Json::Value scene;
    ThisJsonCommon::Parse(SceneJson(47).toStdString(), &scene);
    const QString large = ThisJsonCommon::GetString(scene, "picture");
    const QString images = UserConfig().imagesDir;
    // The cover thumbnail stands for the large picture.
    popup->ThumbStrip()->slot_thumb_item_click(0);
    EXPECT_EQ(popup->ExpectedHeadPicture(), images + ThisUrlCommon::ToRelativePath(large));
    // Looked for on a worker, then fetched.
    ASSERT_TRUE(WaitUntil([&] {
        return QFileInfo(popup->ExpectedHeadPicture()).isFile() && !popup->HasHeadPictureDownloader();
    }));

    // A picture of an earlier scene arrives after the next one is shown: left alone.
    const QString earlier = popup->ExpectedHeadPicture();
    Show(SceneJson(48));
    ASSERT_TRUE(WaitUntil([&] { return popup->ExpectedHeadPicture() != earlier; }));
    const QString expected = popup->ExpectedHeadPicture();
    popup->Slot_head_pic_loaded(earlier);
    EXPECT_EQ(popup->ExpectedHeadPicture(), expected);
}

// A cached large picture is read and decoded on a worker: the popup has
// answered (its placeholder showing) before the picture arrives.
TEST_F(SceneDetailPopupTest, ACachedHeadPictureArrivesAfterThePopupAnswered)
{
    ASSERT_NO_FATAL_FAILURE(CacheScenePictures(47, Qt::darkCyan, Qt::darkMagenta));
    const QColor before = Middle(popup->BigPicture());
    {
        transfertest::PoolHold hold;
        Show(SceneJson(47));
        EXPECT_FALSE(popup->HasHeadPictureDownloader());
        EXPECT_EQ(Middle(popup->BigPicture()), before);
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(Middle(popup->BigPicture()), QColor(Qt::darkMagenta));
}

// The cache is looked at on a worker: the answer of a scene shown before the
// next one is dropped (here the next one has no pictures at all).
TEST_F(SceneDetailPopupTest, ALookOfAnEarlierSceneIsDropped)
{
    ASSERT_NO_FATAL_FAILURE(CacheScenePictures(47, Qt::darkCyan, Qt::darkMagenta));
    Json::Value bare;
    ThisJsonCommon::Parse(SceneJson(48).toStdString(), &bare);
    bare["pic"] = "";
    bare["picture"] = "";
    const QColor before = Middle(popup->BigPicture());
    {
        transfertest::PoolHold hold;
        Show(SceneJson(47));
        Show(QString::fromStdString(Json::FastWriter().write(bare)));
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(Middle(popup->BigPicture()), before);
    EXPECT_FALSE(popup->HasHeadPictureDownloader());
}

TEST_F(SceneDetailPopupTest, APopupClosedBeforeItsHeadPictureArrivesTakesItsDownloaderWithIt)
{
    Show(SceneJson(47));
    // Fetched once a worker found the cache without it.
    ASSERT_TRUE(WaitUntil([&] { return popup->HasHeadPictureDownloader(); }));
    QPointer<UtilityLoopDownloader> downloader = popup->findChild<UtilityLoopDownloader *>();
    ASSERT_FALSE(downloader.isNull()) << "the popup owns its downloader";
    delete popup;
    popup = nullptr;
    EXPECT_TRUE(downloader.isNull());
}

TEST_F(SceneDetailPopupTest, OnlyWebPagesGoToTheBrowser)
{
    struct Case
    {
        QString roomUrl;
        bool opened;
    };
    for (const Case &c : {Case{"http://example.com/room/44.html", true}, Case{"https://example.com/r", true},
                          Case{"file:///etc/passwd", false}, Case{"", false}, Case{"javascript:alert(1)", false}}) {
        SCOPED_TRACE(c.roomUrl.toStdString());
        Show(With(44, "roomUrl", c.roomUrl.toStdString()));
        browser.opened.clear();
        popup->slot_detail_url_clicked();
        emit popup->BigPicture()->clicked();
        ASSERT_EQ(browser.opened.size(), c.opened ? 2 : 0);
        if (c.opened) {
            EXPECT_EQ(browser.opened.first(), QUrl(c.roomUrl));
        }
    }
}

TEST_F(SceneDetailPopupTest, TheButtonDownloadsOrOpensAndClosesThePopup)
{
    Show(SceneJson(1));
    EXPECT_FALSE(popup->IsLoaded());
    EXPECT_EQ(popup->OperationPicture(), ":images/voqvr/item/v1_160721/btn_download_2.png");
    QSignalSpy closes(popup, &FormSceneItemDetail_V1::signal_close_clicked);
    QStringList ends;
    QObject::connect(MMSCMibSingleton<UE4_Caller>::instance(), &UE4_Caller::signalSceneFinishedInstall, popup,
                     [&](int id, bool ok) { ends << QString("%1:%2").arg(id).arg(ok); });
    popup->slot_btn_operation_clicked();
    EXPECT_EQ(closes.count(), 1);
    // Downloaded and installed: the scene is a loaded one now.
    ASSERT_TRUE(WaitUntil([&] { return !ends.isEmpty(); }));
    EXPECT_EQ(ends, QStringList{"1:1"});
    EXPECT_TRUE(popup->IsLoaded());
    EXPECT_EQ(popup->OperationPicture(), ":images/voqvr/item/v1_160721/btn_open_2.png");
}

} // namespace
