// A scene card's picture from the picture cache: a file that a killed run
// left cut, or that does not decode, is deleted and fetched again, and the
// card shows the picture once it is whole; a cached picture and the tag's
// icon are read off the GUI thread.

#include "library/scenes/SceneGridFixture.h"

#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QFileInfo>
#include <QPixmap>
#include <QUrl>

#include <gtest/gtest.h>

using transfertest::ReadAll;
using transfertest::WriteAll;

namespace {

// What a label shows, in one format whatever its picture was decoded to.
QImage Rgb(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32);
}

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
    const QImage placeholder = Rgb(fresh.Picture());
    ASSERT_TRUE(WaitUntil([&] {
        return !four->HasPictureDownloader() && Rgb(four->Picture()) != placeholder && four->TagPicture()
               && four->TagPicture()->isVisibleTo(four);
    }));
    const QImage picture = Rgb(four->Picture());
    const QImage tag = Rgb(four->TagPicture());
    ASSERT_FALSE(tag.isNull());

    {
        transfertest::PoolHold hold;
        fresh.SetItemData(four->Item());
        EXPECT_FALSE(fresh.HasPictureDownloader()) << "cached: nothing fetched";
        // The placeholder, or the picture its download decoded in memory
        // (a decode no card took yet): nothing read from the disk here.
        const QImage now = Rgb(fresh.Picture());
        EXPECT_TRUE(now == placeholder || now == picture);
        ASSERT_NE(fresh.TagPicture(), nullptr);
        EXPECT_FALSE(fresh.TagPicture()->isVisibleTo(&fresh));
        EXPECT_TRUE(fresh.TagPicture()->pixmap(Qt::ReturnByValue).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(Rgb(fresh.Picture()), picture);
    EXPECT_TRUE(fresh.TagPicture()->isVisibleTo(&fresh));
    EXPECT_EQ(Rgb(fresh.TagPicture()), tag);
    EXPECT_EQ(fresh.TagPicture()->size(), tag.size());
    EXPECT_EQ(fresh.TagPicture()->pos(), four->TagPicture()->pos());
}
