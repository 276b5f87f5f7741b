// The card list base's own album grid, carried though no running view uses
// it: the signed-in user's albums from the stand-in, the new-album card on
// page 1 only, and the album card's covers and tag link.
#include "data/session/Login2_DataDriver.h"
#include "library/cards/VRSceneListViewBase_RowItem.h"
#include "library/cards/VRSceneListViewBase_ViewTable.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"

#include "data/transfers/TransferTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

class AlbumCards : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
    }
    void TearDown() override
    {
        WaitForListLoads();
        SignedInHubTest::TearDown();
    }

    static QList<VRSceneListViewBase_RowItem *> Cards(QWidget &owner)
    {
        return owner.findChildren<VRSceneListViewBase_RowItem *>();
    }
};

TEST_F(AlbumCards, TheNewAlbumCardLeadsPageOneOnly)
{
    QWidget owner;
    auto *view = new VRSceneListViewBase_ViewTable(&owner);
    QSignalSpy empty(view, &VRSceneListViewBase_ViewTable::signals_no_result);
    auto load = [&](const std::function<void()> &start) {
        const int before = empty.count();
        start();
        return WaitUntil(
            [&] { return empty.count() > before && ListTableCore::running_loads() == 0; });
    };
    ASSERT_TRUE(load([&] { view->ReloadFromFirstPage(); }));
    QList<int> ids;
    for (VRSceneListViewBase_RowItem *card : Cards(owner))
        ids << card->AlbumId();
    ASSERT_GE(ids.size(), 2) << "the new-album card and the demo user's albums";
    EXPECT_EQ(ids.count(0), 1);
    EXPECT_EQ(view->PageItems().firstKey(), 0);
    EXPECT_FALSE(empty.last().at(0).toBool());

    // Page 2 of a one-page list: the server's answer without the new-album
    // card (an empty answer builds the filler alone, without a signal).
    view->Slot_SelectPageChanged(0, 2);
    ASSERT_TRUE(WaitUntil([] { return ListTableCore::running_loads() == 0; }));
    WaitForListLoads();
    EXPECT_EQ(view->CurrentPage(), 2);
    EXPECT_FALSE(view->PageItems().contains(0));
}

TEST_F(AlbumCards, CoversAndTheTagLink)
{
    const int me = MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId();
    auto cover = [](int entries) {
        QStringList list;
        for (int i = 0; i < entries; ++i)
            list << QString("/static/files/scenes/%1_1.png").arg(41 + i % 3);
        return list.join(',');
    };
    struct Case
    {
        int entries;
        int creator;
        int pictures;  // the picture count the card keeps
        bool tagLink;
    };
    // 1 entry: the cover; 2 (up to 39): the first alone; 40: the thumbnails.
    for (const Case &c : {Case{1, me, 1, true}, Case{2, me + 1, 1, false}, Case{40, me, 40, true}}) {
        SCOPED_TRACE(c.entries);
        Json::Value album;
        album["media_url"] = server->origin();
        album["cover"] = cover(c.entries).toStdString();
        album["model_num"] = 7;
        album["tags_name"] = "客厅";
        album["creator"]["id"] = c.creator;
        ListItemDataModel item;
        item.Set_Id(5);
        item.Set_Name(QStringLiteral("一个名字很长很长的相册标题"));
        item.SetJson(Json::FastWriter().write(album));
        QWidget table;
        VRSceneListViewBase_RowItem card(&table);
        card.SetItemData(item);
        EXPECT_EQ(card.PictureCount(), c.pictures);
        EXPECT_EQ(card.ModelCount()->text(), QStringLiteral("7 个模型"));
        EXPECT_EQ(!card.TagLink()->isHidden(), c.tagLink);
        EXPECT_EQ(card.TagLink()->text(), QStringLiteral("标签：客厅"));
        // At most the four thumbnail places wait for pictures.
        EXPECT_LE(card.PendingPictures().size(), 4);
        ASSERT_TRUE(WaitUntil([&] { return card.PendingPictures().isEmpty(); }));
    }
}

// Cached covers are read and decoded on a worker: the card has answered
// before they arrive (a thumbnail shows once its picture came), and a card
// given another album meanwhile shows that album's pictures.
TEST_F(AlbumCards, CachedCoversArriveAfterTheCardAnswered)
{
    const QString origin = QString::fromStdString(server->origin());
    auto cached = [&](const QString &name, const QColor &colour) {
        const QString file = PictureCacheFile::LocalPath(origin + "/static/held/" + name);
        EXPECT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QImage picture(200, 160, QImage::Format_RGB32);
        picture.fill(colour);
        EXPECT_TRUE(picture.save(file, "PNG"));
        return "/static/held/" + name;
    };
    const QString red = cached("red.png", Qt::red);
    const QString blue = cached("blue.png", Qt::blue);
    auto album = [&](const QStringList &cover) {
        Json::Value json;
        json["media_url"] = server->origin();
        json["cover"] = cover.join(',').toStdString();
        json["creator"]["id"] = 1;
        ListItemDataModel item;
        item.Set_Id(5);
        item.SetJson(Json::FastWriter().write(json));
        return item;
    };
    auto middle = [](const QLabel *label) {
        const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
        return shown.isNull() ? QColor() : shown.pixelColor(shown.width() / 2, shown.height() / 2);
    };
    QStringList forty;
    for (int i = 0; i < 40; ++i)
        forty << red;
    QWidget table;
    struct Case
    {
        const char *name;
        QList<QStringList> covers;  // given one after another while the worker is held
        bool thumbnails;
        QColor shown;
    } cases[] = {
        {"the cover", {{red}}, false, Qt::red},
        {"the thumbnails", {forty}, true, Qt::red},
        {"another album next", {{red}, {blue}}, false, Qt::blue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        VRSceneListViewBase_RowItem card(&table);
        QLabel *shown = c.thumbnails ? card.Thumb(1) : card.Cover();
        const QImage before = shown->pixmap(Qt::ReturnByValue).toImage();
        {
            transfertest::PoolHold hold;
            for (const QStringList &cover : c.covers)
                card.SetItemData(album(cover));
            EXPECT_EQ(shown->pixmap(Qt::ReturnByValue).toImage(), before);
            if (c.thumbnails) {
                EXPECT_FALSE(shown->isVisibleTo(&card));
            }
        }
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_EQ(middle(shown), c.shown);
        EXPECT_TRUE(shown->isVisibleTo(&card));
        // Cached: found by the worker that looked, nothing fetched.
        EXPECT_TRUE(card.PendingPictures().isEmpty());
        EXPECT_EQ(server->sim().requestsTo("/static/held/red.png").size(), 0u);
        EXPECT_EQ(server->sim().requestsTo("/static/held/blue.png").size(), 0u);
    }
}

} // namespace
