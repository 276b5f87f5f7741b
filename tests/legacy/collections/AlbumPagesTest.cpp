// The my-albums page, its album cards, and the not-in-album page, against the
// stand-in as the demo user: what each card shows and fetches for its album
// JSON, the list and delete requests, and the tray messages they end with.
#include "data/session/Login2_DataDriver.h"
#include "legacy/collections/MainPageCollectionsIndex.h"
#include "legacy/collections/MainPageCollectionsNoAlbum.h"
#include "legacy/collections/PageCollectionsIndex_RowItem.h"
#include "legacy/collections/PageCollectionsIndex_ViewTable.h"
#include "legacy/collections/PageCollectionsNoAlbum_RowItem.h"
#include "legacy/collections/PageCollectionsNoAlbum_ViewTable.h"
#include "legacy/collections/PageCollectionsLocalDownload_RowItem.h"
#include "data/records/ItemDataModel.h"
#include "platform-sim/CollectionState.h"
#include "data/transfers/TransferTestSupport.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/PictureLoads.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "tools/layout-check/LayoutCheck.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>

#include <json/json.h>

// This must be declared at global scope: inside the unnamed namespace below it would declare a
// different function with internal linkage, and the call in SetUp would not link.
void VoqInitResources();

namespace {

// Each test drives a page or card directly and then compares three records: the widgets
// themselves, the requests logged by the simulated server, and the tray messages caught by the
// spy. List and picture loads finish in the background, so tests wait for a condition before they
// read cards or pictures. Delete messages are read straight after the slot returns, with no wait.
class AlbumPages : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        // The macro leaves SetUp at once when the base class failed fatally; otherwise the spy
        // below would be built on a hub that may not be there.
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
    }
    void TearDown() override
    {
        // Running list loads end first, then the spy goes, and only then does the base class take
        // the session down. This is the reverse of SetUp, so neither a load nor the spy outlives
        // what it uses.
        WaitForListLoads();
        bubbles.reset();
        SignedInHubTest::TearDown();
    }

    // The trailing slash matters: the cover names in the album JSON and in the cache lookups are
    // appended to this as they are.
    QString Media() const { return QString::fromStdString(server->origin()) + "/static/files/demo/"; }
    // The messages of the tray bubbles so far.
    QStringList Bubbles() const
    {
        // The text is the signal's third argument. Callers index the list with value(n), which
        // gives an empty string past the end, so a missing message shows up as a failed comparison
        // and not as a crash.
        QStringList messages;
        for (int i = 0; i < bubbles->count(); ++i)
            messages << bubbles->at(i).value(2).toString();
        return messages;
    }
    // The counter belongs to the list class and not to one page, so this answers for the lists as
    // a whole.
    static bool LoadsDone() { return ListTableCore::running_loads() == 0; }
    // Waits until the grid built its cards after a load.
    template <class Card>
    QList<Card *> CardsAfterLoad(QWidget &page, int atLeast = 1)
    {
        // The result of the wait is dropped on purpose of the callers' checks: after a timeout the
        // cards found so far are returned, and the size comparison in the test reports it. The
        // wait counts hidden cards too, while the returned list leaves them out, so it can be
        // shorter than atLeast.
        WaitUntil([&] { return LoadsDone() && page.findChildren<Card *>().size() >= atLeast; });
        QList<Card *> cards;
        for (Card *card : page.findChildren<Card *>()) {
            // isHidden() reads the card's own flag. isVisible() would be false for all cards here,
            // because the tests never show the page itself.
            if (!card->isHidden())
                cards << card;
        }
        return cards;
    }
    std::string Target(const char *method, const std::string &prefix)
    {
        // The first match in the log wins, so a test must ask before a second request with the
        // same method and prefix matters. The prefix is compared with the path, but the returned
        // target also carries the query, as in "?page=1&page_size=100". No match gives an empty
        // string.
        for (const sim::RecordedRequest &r : server->sim().requests()) {
            if (r.method == method && r.path.rfind(prefix, 0) == 0)
                return r.target;
        }
        return std::string();
    }
    // The widget's rectangle in the card, the card shown (a card outside a
    // list's grid is a window of its own).
    static QRect ShownGeometry(QWidget &card, QWidget *widget)
    {
        // The layout gives child widgets their places only once the card is shown and its events
        // are handled. mapTo() then adds up the offsets of nested parents, so widgets in different
        // containers can be compared in the card's own coordinates.
        card.show();
        QCoreApplication::processEvents();
        return QRect(widget->mapTo(&card, QPoint(0, 0)), widget->size());
    }
    void ClearAlbums()
    {
        // The albums of all users go, not just the demo user's. The server's lock is held while
        // its state is changed.
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        server->sim().area<sim::CollectionState>().albums.clear();
    }

    std::unique_ptr<QSignalSpy> bubbles;
};

TEST_F(AlbumPages, AnAlbumCardShowsAndFetchesWhatItsJsonSays)
{
    const int me = l2->GetUserId();
    // cover1.png is in the cache before the cards are made.
    const QString cached = PictureCacheFile::LocalPath(Media() + "cover1.png");
    // The folder of this path is deleted recursively for each case. An empty path has to stop the
    // test here, since QDir takes an empty path as the working directory.
    ASSERT_FALSE(cached.isEmpty());
    const QString cacheFolder = QFileInfo(cached).absolutePath();
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);

    // An album with fewer than four covers uses its first one alone, so "three, the first cached"
    // fetches nothing although two of its covers are missing from the cache. From four covers on,
    // the thumbnails are used and the missing ones fetched: four covers with cover1.png cached
    // give 3 fetches.
    const struct
    {
        const char *name;
        const char *cover;   // null: the JSON is not JSON
        int creator;
        // One to three listed covers count as 1; from four on it is the full number, so five
        // covers give 5 even though only four thumbnails exist.
        int coverCount;
        // Five covers with cover1.png cached give 4, so the fifth picture is fetched although no
        // thumbnail shows it. The escaping address gives 0.
        int fetched;         // pictures the card waits for
        // This is true even without a cover and for the escaping address, where nothing is
        // fetched: the label then shows a picture that did not come from the album.
        bool single;         // the single cover label shows a picture
        int thumbsShown;     // after the fetches
        // Only an album whose creator is the signed-in user offers the link; another creator's
        // album and unreadable JSON do not.
        bool tagsLink;
    } cases[] = {
        {"no cover", "", me, 0, 0, true, 0, true},
        {"one cached cover", "cover1.png", me, 1, 0, true, 0, true},
        {"one cover to fetch", "cover2.png", me, 1, 1, true, 0, true},
        {"two: the first alone", "cover2.png,cover3.png", me, 1, 1, true, 0, true},
        {"three, the first cached", "cover1.png,cover3.png,cover4.png", me, 1, 0, true, 0, true},
        {"four thumbnails", "cover1.png,cover2.png,cover3.png,cover4.png", me, 4, 3, false, 4, true},
        {"five: four thumbnails shown", "cover4.png,cover3.png,cover2.png,cover1.png,banner.png", me, 5, 4, false, 4, true},
        {"another creator's album", "cover1.png", me + 1, 1, 0, true, 0, false},
        {"an escaping cover address", "../../../../x.png", me, 1, 0, true, 0, true},
        {"not JSON", nullptr, me, 0, 0, false, 0, false},
    };
    // Every card lays out as the user's own card with four covers: the same
    // column for the thumbnails and the count, whoever made the album.
    QWidget ownTable;
    // The parent is declared before the card, so the card is destroyed first and leaves its
    // parent. The other way round the parent would delete a child that lives on the stack.
    PageCollectionsIndex_RowItem own(&ownTable);
    {
        ListItemDataModel item;
        item.Set_Id(6);
        Json::Value album;
        album["cover"] = "cover1.png,cover2.png,cover3.png,cover4.png";
        album["creator"]["id"] = me;
        item.SetJson(Json::FastWriter().write(album));
        own.SetData(1, item);
    }
    // These four rectangles are the reference for the loop below. The album has no media_url, as
    // only the places of the widgets are used.
    const QRect ownCount = ShownGeometry(own, own.ModelCountLabel());
    const QRect ownThumbLeft = ShownGeometry(own, own.Thumb(1));
    const QRect ownThumbRight = ShownGeometry(own, own.Thumb(2));
    const QRect ownTags = ShownGeometry(own, own.TagsLink());
    EXPECT_GT(ownThumbLeft.left(), 0) << "the thumbnails keep a margin";
    // The tags link spans both thumbnail columns: it starts at the left edge of thumbnail 1 and
    // ends at the right edge of thumbnail 2. The model count starts at the same left edge.
    EXPECT_EQ(ownThumbLeft.left(), ownTags.left());
    EXPECT_EQ(ownThumbRight.right(), ownTags.right());
    EXPECT_EQ(ownCount.left(), ownTags.left());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with cover1.png alone in the cache.
        QDir(cacheFolder).removeRecursively();
        // The whole folder was just removed and QImage::save() does not create folders. Without
        // the removal, cover2.png fetched in one case would be found in the cache by the next, and
        // its expected fetch would not happen.
        QDir().mkpath(cacheFolder);
        ASSERT_TRUE(red.save(cached, "PNG"));
        ListItemDataModel item;
        item.Set_Id(5);
        // The title has 13 characters; the card is expected to show the first 11 followed by three
        // dots.
        item.Set_Name(QStringLiteral("一个名字很长很长的相册标题"));
        if (c.cover) {
            Json::Value album;
            album["media_url"] = Media().toStdString();
            album["cover"] = c.cover;
            album["model_num"] = 7;
            album["tags_name"] = "客厅";
            album["creator"]["id"] = c.creator;
            item.SetJson(Json::FastWriter().write(album));
        } else {
            // The id and name are set apart from the JSON, so the title check below holds for this
            // case too.
            item.SetJson("<html>gateway</html>");
        }
        QWidget table;
        PageCollectionsIndex_RowItem card(&table);
        auto fetches = [&] {
            size_t count = 0;
            // The loop variable is a std::string so that the path can be joined with +; two plain
            // character pointers could not be added.
            for (const std::string name : {"cover1.png", "cover2.png", "cover3.png", "cover4.png", "banner.png"})
                count += server->sim().requestsTo("/static/files/demo/" + name).size();
            return count;
        };
        // The request log is not cleared between cases, so only the growth from here on belongs to
        // this card.
        const size_t before = fetches();
        card.SetData(1, item);
        EXPECT_EQ(card.TitleLabel()->text(), QStringLiteral("一个名字很长很长的相册..."));
        EXPECT_EQ(card.CoverCount(), c.coverCount);
        EXPECT_EQ(!card.TagsLink()->isHidden(), c.tagsLink);
        if (c.cover) {
            EXPECT_EQ(card.ModelCountLabel()->text(), QStringLiteral("7 个模型"));
            EXPECT_EQ(card.TagsLink()->plainText(), QStringLiteral("标签：客厅"));
        }
        // Requests and decoded pictures arrive after SetData has returned, so both waits must come
        // before anything is counted. Once no picture is pending, the card must also have let go
        // of its loader.
        ASSERT_TRUE(WaitUntil([&] { return card.PendingPictures().isEmpty(); }));
        EXPECT_FALSE(card.HasPictureLoader());
        ASSERT_TRUE(SettlePictureLoads());
        // The cached ones found by the worker that looked, the others fetched.
        EXPECT_EQ(fetches() - before, size_t(c.fetched));
        const bool single = !card.SingleCover()->pixmap(Qt::ReturnByValue).isNull();
        // Both conditions are needed: a hidden label that still holds a picture does not count,
        // and neither does a visible blank one.
        EXPECT_EQ(!card.SingleCover()->isHidden() && single, c.single);
        int thumbs = 0;
        // The thumbnail keys run from 1 to 4, not from 0.
        for (int key = 1; key <= 4; ++key) {
            thumbs += card.Thumb(key)->pixmap(Qt::ReturnByValue).isNull() ? 0 : 1;
        }
        EXPECT_EQ(thumbs, c.thumbsShown);
        // The album of another creator is compared as well: its tags link is hidden, and that must
        // not move the count or the thumbnails.
        if (c.cover) {
            EXPECT_EQ(ShownGeometry(card, card.ModelCountLabel()), ownCount);
            EXPECT_EQ(ShownGeometry(card, card.Thumb(1)), ownThumbLeft);
            EXPECT_EQ(ShownGeometry(card, card.Thumb(2)), ownThumbRight);
            const QStringList findings = LayoutCheck::Check(&card);
            EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
        }
    }
    // A cached cover is never asked of the server.
    EXPECT_EQ(server->sim().hits("/static/files/demo/cover1.png"), 0);
    // "../../../../x.png" climbs four levels from /static/files/demo/, which is only three deep,
    // so a resolved address would end at /x.png. No request may arrive there.
    EXPECT_EQ(server->sim().hits("/x.png"), 0);
}

// A cached cover is read and decoded on a worker: the card has answered
// before it arrives.
TEST_F(AlbumPages, ACachedCoverArrivesAfterTheCardAnswered)
{
    const QString cached = PictureCacheFile::LocalPath(Media() + "cover1.png");
    ASSERT_FALSE(cached.isEmpty());
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QImage red(10, 10, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(cached, "PNG"));
    ListItemDataModel item;
    item.Set_Id(5);
    Json::Value album;
    album["media_url"] = Media().toStdString();
    album["cover"] = "cover1.png";
    album["creator"]["id"] = l2->GetUserId();
    item.SetJson(Json::FastWriter().write(album));
    QWidget table;
    PageCollectionsIndex_RowItem card(&table);
    {
        // Background work is held for this block, so the blank label cannot be down to timing. The
        // block has to end before SettlePictureLoads, which needs that work to run.
        transfertest::PoolHold hold;
        card.SetData(1, item);
        EXPECT_FALSE(card.HasPictureLoader());
        EXPECT_TRUE(card.SingleCover()->pixmap(Qt::ReturnByValue).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    const QImage shown = card.SingleCover()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(shown.isNull());
    // The centre is taken from the size of the shown picture, so the check holds whatever size the
    // 10 by 10 image was scaled to.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
}

TEST_F(AlbumPages, MyAlbumsListsTheNewAlbumCardFirstAndDeletes)
{
    MainPageCollectionsIndex page(nullptr);
    page.resize(1000, 680);
    page.Reload();
    // Two cards are the least that make sense here: the new-album card and one album from the
    // server.
    QList<PageCollectionsIndex_RowItem *> cards = CardsAfterLoad<PageCollectionsIndex_RowItem>(page, 2);
    ASSERT_GE(cards.size(), 2);
    EXPECT_EQ(Target("GET", "/rest//album/api/list/"), "/rest//album/api/list/1001?page=1&page_size=100");
    EXPECT_EQ(cards.first()->AlbumId(), 0);
    EXPECT_EQ(cards.first()->TitleLabel()->text(), QStringLiteral("新建相册"));
    EXPECT_TRUE(page.HintLabel()->isHidden());
    EXPECT_EQ(page.PageBar()->pageCount(), 1);

    // The id is copied out now because the delete may reload the grid; after that only the size of
    // cards is used, not its pointers.
    const int album = cards.at(1)->AlbumId();
    ASSERT_GT(album, 0);
    page.slot_album_delete(album);
    EXPECT_EQ(Bubbles().value(0), QStringLiteral("相册删除成功"));
    EXPECT_EQ(Target("DELETE", "/rest//album/api/"), "/rest//album/api/" + std::to_string(album));
    ASSERT_TRUE(WaitUntil([&] { return LoadsDone(); }));

    // The fault matches by the start of the path, so it covers the list address as well. That is
    // why the loads are waited for first: one still running could meet the fault in place of the
    // delete.
    server->sim().addFault("/rest//album/api/", StatusFault(500, "{}"));
    page.slot_album_delete(cards.size() > 2 ? 9999 : album);
    EXPECT_EQ(Bubbles().value(1), QStringLiteral("相册删除失败"));
    // Deleting the new-album card asks nothing.
    page.slot_album_delete(0);
    EXPECT_EQ(Bubbles().size(), 2);
}

TEST_F(AlbumPages, WithoutAlbumsOnlyTheNewAlbumCardAndTheHintShow)
{
    ClearAlbums();
    MainPageCollectionsIndex page(nullptr);
    page.resize(1000, 680);
    page.Reload();
    // Waiting for the loads alone is not enough, since the hint may appear only after the load has
    // ended.
    ASSERT_TRUE(WaitUntil([&] { return LoadsDone() && !page.HintLabel()->isHidden(); }));
    QList<PageCollectionsIndex_RowItem *> cards = page.findChildren<PageCollectionsIndex_RowItem *>();
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first()->AlbumId(), 0);
    EXPECT_EQ(page.HintLabel()->text(), QStringLiteral("提示：您可以把模型收藏到相册内"));

    // Page 2 without albums: no card, the hint as it was.
    QSignalSpy bar(page.Grid(), &PageCollectionsIndex_ViewTable::signals_SelectBarNeedChanged);
    page.Grid()->Slot_SelectPageChanged(300, 2);
    // The signal is part of the condition because a load count of zero alone does not show that
    // the page change has been handled.
    ASSERT_TRUE(WaitUntil([&] { return bar.count() > 0 && LoadsDone() && page.findChildren<PageCollectionsIndex_RowItem *>().isEmpty(); }));
    EXPECT_EQ(Target("GET", "/rest//album/api/list/").empty(), false);
    EXPECT_FALSE(page.HintLabel()->isHidden());
}

TEST_F(AlbumPages, NotInAlbumServerListDeletesOrKeepsACard)
{
    MainPageCollectionsNoAlbum page(nullptr);
    page.resize(1000, 680);
    // Mode 0 lists the server's models that are in no album, mode 1 the locally stored downloads.
    // The mode is set before Reload so that the first load already uses it.
    page.SetMode(0);
    page.Reload();
    QList<PageCollectionsNoAlbum_RowItem *> cards = CardsAfterLoad<PageCollectionsNoAlbum_RowItem>(page, 2);
    QList<int> ids;
    for (auto *card : cards)
        ids << card->Item().Get_Id();
    // The order of the cards is not under test, so the ids are sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{8002, 8003}));
    EXPECT_TRUE(page.NoResultLabel()->isHidden());
    EXPECT_TRUE(page.findChildren<PageCollectionsLocalDownload_RowItem *>().isEmpty());

    // The order of the cases matters, as both use the same card: the refused delete must leave it
    // visible for the accepted one, which hides it.
    const struct
    {
        bool fail;
        QString bubble;
        bool hidden;
    } cases[] = {{true, QStringLiteral("模型删除失败"), false}, {false, QStringLiteral("模型删除成功"), true}};
    PageCollectionsNoAlbum_RowItem *card = cards.first();
    const int id = card->Item().Get_Id();
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fail);
        if (c.fail)
            server->sim().addFault("/rest//model/api/" + std::to_string(id), StatusFault(500, "{}"));
        card->slot_btn_delete_server_file_clicked();
        EXPECT_EQ(Bubbles().value(n++), c.bubble);
        EXPECT_EQ(card->isHidden(), c.hidden);
        EXPECT_EQ(Target("DELETE", "/rest//model/api/"), "/rest//model/api/" + std::to_string(id));
    }
    // A card whose picture is clicked only hints at collecting first.
    cards.last()->slot_item_clicked();
    // By now n is 2, past both delete messages, so this is the third message.
    EXPECT_EQ(Bubbles().value(n), QStringLiteral("请先点击'红心'收藏到具体某一个相册再下载"));
}

TEST_F(AlbumPages, NotInAlbumWithoutModelsShowsTheNoResultPicture)
{
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        server->sim().area<sim::CollectionState>().models.clear();
    }
    MainPageCollectionsNoAlbum page(nullptr);
    page.SetMode(0);
    // The spy has to exist before Reload, or an early signal would be missed.
    QSignalSpy empty(page.Grid(), &PageCollectionsNoAlbum_ViewTable::signals_no_result);
    page.Reload();
    ASSERT_TRUE(WaitUntil([&] { return empty.count() > 0 && LoadsDone(); }));
    WaitUntil([&] { return !page.NoResultLabel()->isHidden(); });
    EXPECT_FALSE(page.NoResultLabel()->isHidden());
    EXPECT_TRUE(page.Grid()->isHidden());
    // Even an empty list counts as one page.
    EXPECT_EQ(page.PageBar()->pageCount(), 1);
}

TEST_F(AlbumPages, NotInAlbumLocalModePagesTheCatalogue140APage)
{
    LocalStoreDataDriver *store = MMSCMibSingleton<LocalStoreDataDriver>::instance();
    // 150 models make one full page of 140 and a second page of 10, the numbers checked below.
    for (int p = 0; p < 150; ++p) {
        ItemDataModel item;
        item.Set_Id(5000 + p);
        item.Set_Name(QString("local %1").arg(p));
        item.Set_SortIndex(150 - p);
        item.Set_UserId(1001);
        item.Set_SkpLoaded(true);
        ASSERT_TRUE(store->SaveLoadedModel(item));
    }
    MainPageCollectionsNoAlbum page(nullptr);
    page.resize(1000, 680);
    page.SetMode(1);
    page.Reload();
    // The grid makes 20 cards at a time; each scroll onto its end adds 20.
    CardsAfterLoad<PageCollectionsLocalDownload_RowItem>(page, 20);
    // The first 20 cards plus 6 times 20 make 140, a full page.
    for (int i = 0; i < 6; ++i)
        emit page.Grid()->signal_collide_bottom();
    QList<PageCollectionsLocalDownload_RowItem *> cards =
        CardsAfterLoad<PageCollectionsLocalDownload_RowItem>(page, 140);
    EXPECT_EQ(cards.size(), 140);
    EXPECT_EQ(page.PageBar()->pageCount(), 2);
    EXPECT_TRUE(page.findChildren<PageCollectionsNoAlbum_RowItem *>().isEmpty());
    ListPageDriver *driver = page.Grid()->PageDriver();
    ASSERT_NE(driver, nullptr);

    // Keys count from 0 across the pages, so the first card of page 2 has key 140, and 150 - 140 =
    // 10 cards remain.
    page.Grid()->Slot_SelectPageChanged(300, 2);
    // The page bar follows the load's queued notice, which may come after the cards.
    ASSERT_TRUE(WaitUntil([&] { return LoadsDone() && page.Grid()->FirstKey() == 140 &&
                                       page.findChildren<PageCollectionsLocalDownload_RowItem *>().size() == 10 &&
                                       page.PageBar()->currentPage() == 2; }));
    EXPECT_EQ(page.PageBar()->currentPage(), 2);
    // The driver made for the local mode stays for later loads.
    page.Reload();
    ASSERT_TRUE(WaitUntil([&] { return LoadsDone(); }));
    EXPECT_EQ(page.Grid()->PageDriver(), driver);

    // Removing a local file hides its card.
    cards = CardsAfterLoad<PageCollectionsLocalDownload_RowItem>(page, 20);
    // The cards were collected anew because the page change and the reload replaced the earlier
    // ones.
    ASSERT_FALSE(cards.isEmpty());
    emit cards.first()->signal_remove_skp(cards.first());
    EXPECT_TRUE(cards.first()->isHidden());
}

} // namespace
