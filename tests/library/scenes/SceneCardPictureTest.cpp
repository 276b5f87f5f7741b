// A scene card's picture from the picture cache: a file that a killed run
// left cut, or that does not decode, is deleted and fetched again, and the
// card shows the picture once it is whole; a cached picture and the tag's
// icon are read off the GUI thread; a missing picture is fetched as the card
// asks when the list's load found it missing, and shown once decoded.

#include "library/scenes/SceneGridFixture.h"

#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/paths/FileMoveThread.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "platform-sim/FileRoutes.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPixmap>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>
#include <json/writer.h>

#include <algorithm>

using transfertest::ReadAll;
using transfertest::WriteAll;

namespace {

bool Shows(PageVRSceneLibListView_RowItem *card)
{
    return !card->Picture()->pixmap(Qt::ReturnByValue).isNull();
}

} // namespace

TEST_F(SceneGridTest, ACutOrUnreadableCachedPictureIsFetchedAgain)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    PageVRSceneLibListView_RowItem *card = Card(41);
    ASSERT_TRUE(card);
    // The worker's look in the cache has answered (the fetch under way), then the picture came.
    ASSERT_TRUE(SettlePictureLoads());
    ASSERT_TRUE(WaitUntil([&] { return !card->HasPictureDownloader() && Shows(card); }));
    Json::Value scene;
    ASSERT_TRUE(ThisJsonCommon::Parse(card->Item().GetJson(), &scene));
    const QString picture = ThisJsonCommon::GetString(scene, "pic").split(',').value(0);
    const QString path = UserConfig().imagesDir + ThisUrlCommon::ToRelativePath(picture);
    const QByteArray whole = ReadAll(path);
    ASSERT_FALSE(whole.isEmpty());
    const std::string serverPath = QUrl(picture).path().toStdString();

    struct Case
    {
        const char *name;
        QByteArray left;
    };
    const std::vector<Case> cases = {
        {"cut in the middle by a killed run", whole.left(whole.size() / 2)},
        {"not a picture, of the same length", QByteArray(whole.size(), 'x')},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A killed run leaves no picture decoded in memory: a decode of the
        // last download that no card took yet (the card may have shown the
        // picture before its download's own decode ended) goes to the card of
        // one more reload first.
        ASSERT_TRUE(Load([&] { grid->Reload(); }));
        card = Card(41);
        ASSERT_TRUE(card);
        ASSERT_TRUE(SettlePictureLoads());
        ASSERT_TRUE(WaitUntil([&] { return !card->HasPictureDownloader() && Shows(card); }));
        // Its file is read no more: a read of the file about to be spoilt
        // would discard it and fetch it once more.
        ASSERT_TRUE(SettlePictureLoads());
        ASSERT_TRUE(WriteAll(path, c.left));
        card->Picture()->clear();
        const size_t before = server->sim().requestsTo(serverPath).size();
        ASSERT_TRUE(Load([&] { grid->Reload(); }));
        card = Card(41);
        ASSERT_TRUE(card);
        EXPECT_TRUE(WaitUntil([&] { return ReadAll(path) == whole && !card->HasPictureDownloader() && Shows(card); }));
        EXPECT_EQ(server->sim().requestsTo(serverPath).size(), before + 1);
    }
}

// A card's cached picture and its tag's icon are read and decoded on
// workers: the card has answered (its placeholder showing, the tag's label
// hidden) before they arrive, and they arrive as the grid's card shows them.
TEST_F(SceneGridTest, ACachedPictureAndTagIconArriveAfterTheCardAnswered)
{
    Voq_VR_DataDriver *vr = MMSCMibSingleton<Voq_VR_DataDriver>::instance();
    ASSERT_TRUE(vr->ApiGetTagList());
    vr->DownloadTagIcons();
    const QString icon =
        Voq_VR_DataDriver::TagIconPath(QString::fromStdString(vr->GetJson("tag/api/list", "1").get("pic", "").asString()));
    ASSERT_FALSE(icon.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo(icon).isFile(); }));
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    PageVRSceneLibListView_RowItem *four = Card(4);  // tag 1, a picture
    ASSERT_TRUE(four);
    PageVRSceneLibListView_RowItem fresh(grid->View());
    const QImage placeholder = ShownRgb(fresh.Picture());
    ASSERT_TRUE(WaitUntil([&] {
        return !four->HasPictureDownloader() && ShownRgb(four->Picture()) != placeholder && four->TagPicture()
               && four->TagPicture()->isVisibleTo(four);
    }));
    const QImage picture = ShownRgb(four->Picture());
    const QImage tag = ShownRgb(four->TagPicture());
    ASSERT_FALSE(tag.isNull());

    {
        transfertest::PoolHold hold;
        fresh.SetItemData(four->Item());
        EXPECT_FALSE(fresh.HasPictureDownloader()) << "cached: nothing fetched";
        // The placeholder, or the picture its download decoded in memory
        // (a decode no card took yet): nothing read from the disk here.
        const QImage now = ShownRgb(fresh.Picture());
        EXPECT_TRUE(now == placeholder || now == picture);
        ASSERT_NE(fresh.TagPicture(), nullptr);
        EXPECT_FALSE(fresh.TagPicture()->isVisibleTo(&fresh));
        EXPECT_TRUE(fresh.TagPicture()->pixmap(Qt::ReturnByValue).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(ShownRgb(fresh.Picture()), picture);
    EXPECT_TRUE(fresh.TagPicture()->isVisibleTo(&fresh));
    EXPECT_EQ(ShownRgb(fresh.TagPicture()), tag);
    EXPECT_EQ(fresh.TagPicture()->size(), tag.size());
    EXPECT_EQ(fresh.TagPicture()->pos(), four->TagPicture()->pos());
}

// The list's load looks for the page's pictures in the cache as its rows
// come: with the job pool held (no worker's look of a card's own could
// answer), every card that asks after that look has its missing picture
// fetched at once, and the pictures come once the pool goes on.
TEST_F(SceneGridTest, APagesMissingPicturesAreFetchedAsItsCardsAskForThem)
{
    QStringList pictures;
    {
        transfertest::PoolHold hold;
        // The load's look at the page's pictures ends before the cards ask
        // for them: the GUI thread runs nothing (builds no card) until the
        // load's thread is done. (A card that asks before the look is done
        // has a worker look first, held here; on a busy machine that came
        // first now and then.)
        grid->Reload();
        QDeadlineTimer deadline(60000);
        while (ListTableCore::running_loads() > 0 && !deadline.hasExpired())
            QThread::msleep(2);
        ASSERT_EQ(ListTableCore::running_loads(), 0) << "the load's thread did not end";
        ASSERT_TRUE(Load([] {}));
        const QList<PageVRSceneLibListView_RowItem *> cards = grid->View()->Cards();
        ASSERT_FALSE(cards.isEmpty());
        for (PageVRSceneLibListView_RowItem *card : cards) {
            const QString picture = VRSceneRowItemBase::PicturesOf(card->Item()).split(',').value(0);
            if (picture.isEmpty() || pictures.contains(picture))
                continue;
            pictures << picture;
        }
        ASSERT_FALSE(pictures.isEmpty());
        // Their requests go out while the pool is still held: no worker's
        // look came first. (A card's downloader may already have ended by
        // now, on a busy machine: the requests are what tell.)
        EXPECT_TRUE(WaitUntil([&] {
            return std::all_of(pictures.begin(), pictures.end(), [&](const QString &picture) {
                return server->sim().hits(QUrl(picture).path().toStdString()) > 0;
            });
        }));
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_TRUE(WaitUntil([&] {
        const QList<PageVRSceneLibListView_RowItem *> cards = grid->View()->Cards();
        return std::all_of(cards.begin(), cards.end(), [](PageVRSceneLibListView_RowItem *card) {
            return !card->HasPictureDownloader();
        });
    }));
}

// A card whose picture is fetched after it asked (a worker found no file)
// shows the picture as soon as it is decoded from its download, not when
// the downloader's end has come through the move into the cache.
TEST_F(SceneGridTest, APictureFetchedAfterItsCardAskedShowsAsSoonAsItIsDecoded)
{
    ASSERT_TRUE(Load([&] { grid->Reload(); }));
    PageVRSceneLibListView_RowItem *four = Card(4);
    ASSERT_TRUE(four);
    // The scene with a picture no card has fetched yet.
    const std::string served = "/static/files/cards/fresh.png";
    sim::putStaticFile(server->sim(), served, sim::makePng(346, 276, 0x3366cc));
    const QString url = QString::fromStdString(server->origin() + served);
    Json::Value scene;
    ASSERT_TRUE(ThisJsonCommon::Parse(four->Item().GetJson(), &scene));
    scene["pic"] = url.toStdString();
    ListItemDataModel item = four->Item();
    item.SetJson(Json::FastWriter().write(scene));
    const QString path = UserConfig().imagesDir + ThisUrlCommon::ToRelativePath(url);

    PageVRSceneLibListView_RowItem fresh(grid->View());
    transfertest::ThreadBlock moves(FileMoveThread::Get());
    fresh.SetItemData(item);
    EXPECT_FALSE(fresh.HasPictureDownloader()) << "a worker looks for the file first";
    EXPECT_TRUE(WaitUntil([&] {
        const QImage shown = ShownRgb(fresh.Picture());
        return fresh.HasPictureDownloader() && !shown.isNull()
               && shown.pixel(shown.width() / 2, shown.height() / 2) == qRgb(0x33, 0x66, 0xcc);
    })) << "shown while the move into the cache waits";
    EXPECT_FALSE(QFileInfo::exists(path));
    moves.Release();
    EXPECT_TRUE(WaitUntil([&] { return !fresh.HasPictureDownloader() && QFileInfo(path).isFile(); }));
}
