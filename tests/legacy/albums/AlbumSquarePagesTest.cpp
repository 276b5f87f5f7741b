// The album square (UI id 300) and its top page (UI id 90001), built together
// as the page host would, driven through the UI hub against the stand-in as
// the demo user: what each view asks the server for, the titles and creator
// names (masked mobile numbers), the filters of the top page's search and the
// remote log of every search.
#include "app/helpers/ThisStringCommon.h"
#include "data/session/Cache_DataDriver.h"
#include "tools/layout-check/LayoutCheck.h"
#include "legacy/albums/search/PageIndexCollectionsAlbum_SimpleTags.h"
#include "legacy/albums/search/TopPageIndexCollections_Searcher.h"
#include "legacy/albums/search/Top_Page_Hot_Tags.h"
#include "legacy/albums/search/Top_Page_Hot_Tags_RowItem.h"
#include "legacy/albums/search/Top_Page_Hot_Tags_ViewTable.h"
#include "legacy/albums/square/MainPageIndexCollections.h"
#include "legacy/albums/square/MainPageIndexCollectionsAlbums.h"
#include "legacy/albums/square/MainPageIndexCollectionsObjects.h"
#include "legacy/albums/square/PageIndexCollectionsAlbum_RowItem.h"
#include "legacy/albums/square/PageIndexCollectionsAlbums_ViewTable.h"
#include "legacy/albums/square/PageIndexCollectionsObjects_ViewTable.h"
#include "legacy/albums/square/TopPageIndexCollectionsObjects.h"
#include "legacy/albums/top/TopPageIndexCollections.h"
#include "legacy/albums/top/TopPageIndexCollectionsAlbum_RowItem.h"
#include "legacy/albums/top/TopPageIndexCollectionsAlbums.h"
#include "legacy/albums/top/TopPageIndexCollectionsAlbums_ViewTable.h"
#include "legacy/browse/BrowseModeSmall_RowItem.h"
#include "legacy/widgets/Ui_LongTxtEditer.h"
#include "platform-sim/CollectionState.h"
#include "platform-sim/SessionState.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/avatars/UI_Qrcode_Avatar.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/kit/edits/MyQLineEdit_Switchable.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QCoreApplication>
#include <QTest>
#include <QTextEdit>
#include <QLabel>
#include <QUrl>

#include <memory>

void VoqInitResources();

namespace {

class AlbumSquarePages : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        host = std::make_unique<QWidget>();
        host->resize(1000, 680);
        square = new MainPageIndexCollections(host.get());
        square->setGeometry(host->rect());
        top = new TopPageIndexCollections(host.get());
        top->setGeometry(host->rect());
        host->show();
    }
    void TearDown() override
    {
        WaitForListLoads();
        host.reset();
        WaitForListLoads();
        SignedInHubTest::TearDown();
    }

    static bool LoadsDone() { return ListTableCore::running_loads() == 0; }
    void Settle()
    {
        WaitUntil(LoadsDone);
        QCoreApplication::processEvents();
        WaitUntil(LoadsDone);
        QCoreApplication::processEvents();
    }
    std::vector<std::string> Targets(const std::string &prefix)
    {
        std::vector<std::string> out;
        for (const sim::RecordedRequest &r : server->sim().requests()) {
            if (r.method == "GET" && r.target.rfind(prefix, 0) == 0)
                out.push_back(r.target);
        }
        return out;
    }
    bool WaitForTarget(const std::string &target)
    {
        return WaitUntil([&] {
            for (const std::string &t : Targets(target)) {
                if (t == target)
                    return true;
            }
            return false;
        });
    }
    std::vector<std::string> RemoteLogs()
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return server->sim().area<sim::SessionState>().remoteLogs;
    }
    // The hub queues the log as a task; the test runs the queue itself.
    bool WaitForRemoteLog(const std::string &text)
    {
        AllDataDriverManager *queue = MMSCMibSingleton<AllDataDriverManager>::instance();
        return WaitUntil([&] {
            if (!queue->QueuedCodes().isEmpty())
                queue->RunNextTask();
            for (const std::string &t : RemoteLogs()) {
                if (t == text)
                    return true;
            }
            return false;
        });
    }
    template <class Card>
    QList<Card *> Cards(QWidget *page)
    {
        QList<Card *> cards;
        for (Card *card : page->findChildren<Card *>()) {
            if (!card->isHidden())
                cards << card;
        }
        return cards;
    }
    template <class Card>
    QList<Card *> CardsAfterLoad(QWidget *page, int atLeast = 1)
    {
        WaitUntil([&] { return LoadsDone() && Cards<Card>(page).size() >= atLeast; });
        Settle();
        return Cards<Card>(page);
    }
    int TagId(const std::string &name)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        return server->sim().area<sim::CollectionState>().tagId(name);
    }
    int TopAlbumCount()
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        int n = 0;
        for (const auto &kv : server->sim().area<sim::CollectionState>().albums)
            n += kv.second.top ? 1 : 0;
        return n;
    }
    void SetCreatorName(int id, const std::string &name)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        server->sim().area<sim::CollectionState>().creatorNames[id] = name;
    }
    // The first album of the creator's on the stand-in.
    int FirstAlbumOf(int userId)
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        for (const auto &kv : server->sim().area<sim::CollectionState>().albums) {
            if (kv.second.userId == userId)
                return kv.first;
        }
        return 0;
    }
    PageIndexCollectionsAlbum_RowItem *SquareCard(int albumId)
    {
        for (PageIndexCollectionsAlbum_RowItem *card : Cards<PageIndexCollectionsAlbum_RowItem>(square->Albums())) {
            if (card->AlbumId() == albumId)
                return card;
        }
        return nullptr;
    }

    std::unique_ptr<QWidget> host;
    MainPageIndexCollections *square = nullptr;
    TopPageIndexCollections *top = nullptr;
};

TEST_F(AlbumSquarePages, TheSquareListsTheRecommendedAlbumsWithoutNewAlbumOrDelete)
{
    EXPECT_EQ(hub->GetUi(300), square);
    EXPECT_EQ(hub->GetUi(90001), top);
    EXPECT_TRUE(top->isHidden());
    square->ShowAllAlbums();
    const int expected = TopAlbumCount();
    const auto cards = CardsAfterLoad<PageIndexCollectionsAlbum_RowItem>(square->Albums(), expected);
    EXPECT_TRUE(WaitForTarget("/rest//album/api/topList?page=1&page_size=100"));
    EXPECT_EQ(square->Albums()->Title(), QStringLiteral("网友相册推荐"));
    ASSERT_EQ(cards.size(), expected);
    for (PageIndexCollectionsAlbum_RowItem *card : cards) {
        EXPECT_NE(card->AlbumId(), 0) << "no new-album card";
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(card, &enter);
        EXPECT_TRUE(card->DeleteButton()->isHidden()) << card->AlbumId();
    }
    EXPECT_TRUE(square->Albums()->NoResultLabel()->isHidden());
    EXPECT_EQ(square->Albums()->PageBar()->pageCount(), 1);
    // The hot tags were asked for on the first load and fill the strip.
    EXPECT_EQ(server->sim().requestsTo("/rest//tag/api/hot/list").size(), 1u);
    EXPECT_EQ(square->Albums()->TagStrip()->Buttons().size(), 7);

    // The page bar pages the grid.
    square->Albums()->PageBar()->setPageCount(3);
    square->Albums()->PageBar()->setCurrentPage(2, true);
    EXPECT_TRUE(WaitForTarget("/rest//album/api/topList?page=2&page_size=100"));
    Settle();
    EXPECT_EQ(square->Albums()->PageBar()->pageCount(), 1);
    EXPECT_FALSE(square->Albums()->NoResultLabel()->isHidden());
}

// The 200-pixel hot-tag strip shows the tags that fit, apart and whole, and
// the grid keeps room for the page bar along the bottom.
TEST_F(AlbumSquarePages, TheTagStripShowsWhatFitsAndTheGridLeavesTheBarItsRoom)
{
    square->ShowAllAlbums();
    CardsAfterLoad<PageIndexCollectionsAlbum_RowItem>(square->Albums(), TopAlbumCount());
    Settle();
    PageIndexCollectionsAlbum_SimpleTags *strip = square->Albums()->TagStrip();
    ASSERT_EQ(strip->Buttons().size(), 7);
    int shown = 0;
    for (MyButtonAlphaBack *button : strip->Buttons()) {
        if (!button->isVisible())
            continue;
        ++shown;
        EXPECT_TRUE(strip->rect().contains(button->geometry())) << button->text().toStdString();
    }
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 7);
    // The tags shown are the first ones, in their order.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(strip->Buttons()[i]->isVisible(), i < shown) << i;
    const QStringList findings = LayoutCheck::Check(strip);
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
    // A wider strip shows them all.
    const QSize stripSize = strip->size();
    strip->setFixedSize(600, 34);
    Settle();
    for (MyButtonAlphaBack *button : strip->Buttons())
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
    // Back to the page's own strip for the checks of the whole page below.
    strip->setFixedSize(stripSize);
    Settle();

    // Other users' cards lay out as the user's own: the thumbnails and the
    // count in the same column, the tags link or not.
    PageIndexCollectionsAlbum_RowItem *own = SquareCard(FirstAlbumOf(l2->GetUserId()));
    ASSERT_NE(own, nullptr);
    const auto at = [](PageIndexCollectionsAlbum_RowItem *card, QWidget *widget) { return widget->mapTo(card, QPoint()); };
    int others = 0;
    for (PageIndexCollectionsAlbum_RowItem *card : Cards<PageIndexCollectionsAlbum_RowItem>(square->Albums())) {
        SCOPED_TRACE(card->AlbumId());
        others += card->TagsLink()->isHidden() ? 1 : 0;
        EXPECT_EQ(at(card, card->ModelCountLabel()), at(own, own->ModelCountLabel()));
        EXPECT_EQ(at(card, card->Thumb(1)), at(own, own->Thumb(1)));
        EXPECT_EQ(at(card, card->Thumb(2)), at(own, own->Thumb(2)));
    }
    EXPECT_GT(others, 0);
    const QStringList gridFindings = LayoutCheck::Check(square->Albums()->Grid());
    EXPECT_TRUE(gridFindings.isEmpty()) << gridFindings.join('\n').toStdString();

    // The whole square and its top page: the top strip is the backdrop its
    // title, keyword box, tags and button lie over; nothing else overlaps.
    const LayoutCheck::Allowances allowances = LayoutCheck::PageAllowances();
    const QStringList squareFindings = LayoutCheck::Check(square, allowances);
    EXPECT_TRUE(squareFindings.isEmpty()) << squareFindings.join('\n').toStdString();
    top->SetShown(true);
    CardsAfterLoad<TopPageIndexCollectionsAlbum_RowItem>(top);
    const QStringList topFindings = LayoutCheck::Check(top, allowances);
    EXPECT_TRUE(topFindings.isEmpty()) << topFindings.join('\n').toStdString();
    top->SetShown(false);

    const QRect bar = square->Albums()->PageBar()->geometry();
    EXPECT_EQ(bar.bottom(), square->Albums()->height() - 1);
    EXPECT_LE(square->Albums()->Grid()->geometry().bottom(), bar.top() - 1);
}

TEST_F(AlbumSquarePages, CreatorNamesAreShortenedAndMaskedOnTheLinkAndInTheTitle)
{
    const int creator = 1501;
    const struct
    {
        const char *name;
        const char *stored;
        const char *button;
        const char *title;
        bool whole;  // the title reads whole on the page, else cut with the whole in its tool tip
    } cases[] = {
        {"a mobile number", "13812345678", "138****5678", "138****5678的相册", true},
        {"another mobile prefix", "15900001111", "159****1111", "159****1111的相册", true},
        {"not a mobile prefix", "12812345678", "12812345678", "12812345678的相册", true},
        {"a long CJK name", "一位名字特别特别长的室内设计师朋友", "一位名字特别特别长的...",
         "一位名字特别特别长的室内设计师朋友的相册", true},
        {"a short CJK name", "小王", "小王", "小王的相册", true},
        {"long and a number", "138123456781381234567", "13812345678138123456...",
         "138123456781381234567的相册", true},
        {"a name past the page's room", "很长很长的名字很长很长的名字很长很长的名字很长很长的名字很长很长的名字很长很长的名字", "很长很长的名字很长很...", "很长很长的名字很长很长的名字很长很长的名字很长很长的名字很长很长的名字很长很长的名字的相册", false},
    };
    const int album = FirstAlbumOf(creator);
    ASSERT_NE(album, 0);
    MainPageIndexCollectionsAlbums *albums = square->Albums();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SetCreatorName(creator, c.stored);
        square->Slot_LoadIndexPage(creator);
        const QString title = QString::fromUtf8(c.title);
        EXPECT_TRUE(WaitUntil([&] { return albums->Title() == title; })) << albums->Title().toStdString();
        Settle();
        // The title comes first and reads whole: the keyword box and the tag
        // strip after it move right, and all end before the all-albums button.
        QLabel *label = albums->TitleLabel();
        const QRect searcher = albums->Searcher()->geometry();
        const QRect allAlbums = albums->AllAlbumsButton()->geometry();
        EXPECT_LT(label->geometry().right(), searcher.left());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_LT(searcher.right(), allAlbums.left());
        if (albums->TagStrip()->isVisible()) {
            EXPECT_LT(searcher.right(), albums->TagStrip()->geometry().left());
            EXPECT_LT(albums->TagStrip()->geometry().right(), allAlbums.left());
        }
        if (c.whole) {
            EXPECT_EQ(label->text(), title);
            EXPECT_TRUE(label->toolTip().isEmpty());
        } else {
            EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
            EXPECT_TRUE(label->toolTip().contains(title)) << label->toolTip().toStdString();
        }
        const QStringList findings = LayoutCheck::Check(albums, LayoutCheck::PageAllowances());
        EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
        PageIndexCollectionsAlbum_RowItem *card = SquareCard(album);
        ASSERT_NE(card, nullptr);
        card->slot_this_clicked();
        MyButtonAlphaBack *link = square->Objects()->CreatorButton();
        const QString button = QString::fromUtf8(c.button);
        EXPECT_EQ(link->text(), button);
        EXPECT_EQ(link->width(), 15 * button.size() + 20);
        EXPECT_FALSE(square->Objects()->isHidden());
        Settle();
    }
}

TEST_F(AlbumSquarePages, AnAlbumOpensItsModelsPageWithItsLinks)
{
    const int album = FirstAlbumOf(1502);
    square->ShowAllAlbums();
    CardsAfterLoad<PageIndexCollectionsAlbum_RowItem>(square->Albums(), TopAlbumCount());
    PageIndexCollectionsAlbum_RowItem *card = SquareCard(album);
    ASSERT_NE(card, nullptr);
    card->slot_this_clicked();
    EXPECT_EQ(MMSCMibSingleton<Cache_DataDriver>::instance()->GetCurrentAlbumId(), album);
    MainPageIndexCollectionsObjects *page = square->Objects();
    EXPECT_TRUE(square->Albums()->isHidden());
    EXPECT_FALSE(page->isHidden());
    EXPECT_TRUE(WaitForTarget("/rest//album/api/pic/list/" + std::to_string(album) + "?page=1&page_size=100"));
    EXPECT_EQ(page->TitleDisplay()->storedText(), QStringLiteral("北欧卧室"));
    EXPECT_TRUE(page->BriefBox()->Text().startsWith(QStringLiteral("北欧风格的卧室")));
    EXPECT_FALSE(page->TitleDisplay()->isEditing());
    EXPECT_EQ(page->CreatorId(), 1502);
    // The title reads on the line of the back and creator links, after them.
    Settle();
    const auto onPage = [page](QWidget *widget) { return QRect(widget->mapTo(page, QPoint()), widget->size()); };
    const QRect title = onPage(page->TitleDisplay()->editor());
    QWidget *line[] = {page->BackButton(), page->CreatorButton(), page->SlashLabel()};
    for (QWidget *link : line) {
        const int middle = onPage(link).center().y();
        EXPECT_TRUE(title.top() <= middle && middle <= title.bottom()) << middle << " outside " << title.top() << ".." << title.bottom();
        EXPECT_LT(onPage(link).right(), title.left());
    }
    EXPECT_LT(title.bottom(), onPage(page->BriefBox()).top());
    // The QR caption under its picture and above the grid.
    EXPECT_LE(onPage(page->QrCode()).bottom(), onPage(page->QrCaption()).top() - 1);
    EXPECT_LE(onPage(page->QrCaption()).bottom(), onPage(page->Grid()).top() - 1);
    const QStringList titleFindings = LayoutCheck::Check(page->TitleDisplay()->parentWidget());
    EXPECT_TRUE(titleFindings.isEmpty()) << titleFindings.join('\n').toStdString();
    // Its models (the demo gives album n one to three) and its QR picture.
    const auto models = CardsAfterLoad<BrowseModeSmall_RowItem>(page, 1);
    EXPECT_GE(models.size(), 1);
    EXPECT_TRUE(page->NoResultPicture()->isHidden());
    EXPECT_TRUE(WaitUntil([&] { return !page->QrCode()->shownFile().isEmpty(); }));
    EXPECT_EQ(server->sim().requestsTo("/static/files/demo/qr/album" + std::to_string(album) + ".png").size(), 1u);

    // A title too long for its line shows cut there and whole in the tool tip.
    const QString longTitle = QStringLiteral("一个名字特别特别长的北欧风格客厅与餐厅相册");
    page->LoadAlbum(QStringLiteral("{\"title\":\"%1\",\"creator\":{\"id\":1502}}").arg(longTitle));
    EXPECT_EQ(page->TitleDisplay()->storedText(), longTitle);
    const QString shown = page->TitleDisplay()->editor()->toPlainText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(longTitle.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_TRUE(page->TitleDisplay()->toolTip().contains(longTitle)) << page->TitleDisplay()->toolTip().toStdString();
    EXPECT_EQ(onPage(page->TitleDisplay()->editor()), title);

    // The creator link: that creator's albums.
    QTest::mouseClick(page->CreatorButton(), Qt::LeftButton);
    EXPECT_FALSE(square->Albums()->isHidden());
    EXPECT_TRUE(page->isHidden());
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/1502?page=1&page_size=100"));
    EXPECT_TRUE(WaitUntil([&] {
        return square->Albums()->Title() == QStringLiteral("一位名字特别特别长的室内设计师朋友的相册");
    }));

    // The back link: all albums again.
    CardsAfterLoad<PageIndexCollectionsAlbum_RowItem>(square->Albums(), 1);
    SquareCard(album)->slot_this_clicked();
    server->sim().clearRequests();
    QTest::mouseClick(page->BackButton(), Qt::LeftButton);
    EXPECT_TRUE(WaitForTarget("/rest//album/api/topList?page=1&page_size=100"));
    EXPECT_EQ(square->Albums()->Creator(), 0);
    EXPECT_EQ(square->Albums()->Title(), QStringLiteral("网友相册推荐"));

    // The signed-in user's own album: the creator link goes to page 316.
    const int mine = FirstAlbumOf(l2->GetUserId());
    CardsAfterLoad<PageIndexCollectionsAlbum_RowItem>(square->Albums(), TopAlbumCount());
    PageIndexCollectionsAlbum_RowItem *own = SquareCard(mine);
    ASSERT_NE(own, nullptr);
    own->slot_this_clicked();
    Settle();
    server->sim().clearRequests();
    QTest::mouseClick(page->CreatorButton(), Qt::LeftButton);
    EXPECT_EQ(hub->GetCurrentPageId(), 316);
    EXPECT_TRUE(square->isHidden());
    Settle();
    EXPECT_TRUE(Targets("/rest//album/api/list/").empty());
}

TEST_F(AlbumSquarePages, AnAlbumWithoutModelsShowsTheNoResultPicture)
{
    int empty = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::CollectionState &state = server->sim().area<sim::CollectionState>();
        sim::SimAlbum album;
        album.id = empty = state.nextAlbumId++;
        album.userId = 1503;
        album.title = "空相册";
        album.top = true;
        state.albums[album.id] = album;
    }
    square->ShowAllAlbums();
    CardsAfterLoad<PageIndexCollectionsAlbum_RowItem>(square->Albums(), TopAlbumCount());
    ASSERT_NE(SquareCard(empty), nullptr);
    SquareCard(empty)->slot_this_clicked();
    EXPECT_TRUE(WaitForTarget("/rest//album/api/pic/list/" + std::to_string(empty) + "?page=1&page_size=100"));
    MainPageIndexCollectionsObjects *page = square->Objects();
    EXPECT_TRUE(WaitUntil([&] { return !page->NoResultPicture()->isHidden(); }));
    EXPECT_TRUE(page->Grid()->isHidden());
    // A text that is not JSON changes nothing.
    page->LoadAlbum("{not json");
    EXPECT_EQ(page->TitleDisplay()->storedText(), QStringLiteral("空相册"));
    EXPECT_EQ(page->CreatorId(), 1503);
}

// An album opened after a smaller one shows its first 20 cards, not as many
// as the smaller one had.
TEST_F(AlbumSquarePages, AnAlbumAfterASmallerOneShowsItsFirstTwentyCards)
{
    int small = 0, large = 0;
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::CollectionState &state = server->sim().area<sim::CollectionState>();
        const auto album = [&](const char *title, int models) {
            sim::SimAlbum made;
            made.id = state.nextAlbumId++;
            made.userId = 1503;
            made.title = title;
            made.top = true;
            state.albums[made.id] = made;
            for (int i = 0; i < models; ++i) {
                sim::SimModel model;
                model.userId = 1503;
                model.name = std::string(title) + std::to_string(i);
                state.addEntry(made.id, state.addModel(model).id);
            }
            return made.id;
        };
        small = album("小相册", 3);
        large = album("大相册", 25);
    }
    MainPageIndexCollectionsObjects *page = square->Objects();
    const struct {
        int album;
        int cards;
    } opened[] = {{small, 3}, {large, 20}, {small, 3}, {large, 20}};
    for (const auto &row : opened) {
        // As the album's card on the square hands it on when clicked.
        square->Albums()->slot_my_item_clicked(row.album, QStringLiteral("{\"title\":\"相册\",\"creator\":{\"id\":1503}}"));
        EXPECT_FALSE(page->isHidden());
        ASSERT_TRUE(WaitUntil([&] {
            return LoadsDone() && page->Grid()->Items().size() == (row.album == large ? 25 : 3);
        })) << row.album;
        EXPECT_EQ(CardsAfterLoad<BrowseModeSmall_RowItem>(page, row.cards).size(), row.cards) << row.album;
    }
}

TEST_F(AlbumSquarePages, CreatorFiltersAndTheAllAlbumsButton)
{
    square->ShowAllAlbums();
    CardsAfterLoad<PageIndexCollectionsAlbum_RowItem>(square->Albums(), TopAlbumCount());
    MainPageIndexCollectionsAlbums *list = square->Albums();

    // A creator without albums: the title stays, the no-result label shows.
    SetCreatorName(1600, "无相册的人");
    square->Slot_LoadIndexPage(1600);
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/1600?page=1&page_size=100"));
    EXPECT_TRUE(WaitUntil([&] { return !list->NoResultLabel()->isHidden(); }));
    Settle();
    EXPECT_EQ(list->TitleLabel()->text(), QStringLiteral("网友相册推荐"));
    EXPECT_TRUE(Cards<PageIndexCollectionsAlbum_RowItem>(list).isEmpty());

    // With a creator filter the all-albums button goes back to all albums.
    square->Slot_LoadIndexPage(1503);
    EXPECT_TRUE(WaitUntil([&] { return list->TitleLabel()->text() == QStringLiteral("设计师小王的相册"); }));
    Settle();
    server->sim().clearRequests();
    QTest::mouseClick(list->AllAlbumsButton(), Qt::LeftButton);
    EXPECT_EQ(list->Creator(), 0);
    EXPECT_TRUE(WaitForTarget("/rest//album/api/topList?page=1&page_size=100"));
    EXPECT_EQ(list->TitleLabel()->text(), QStringLiteral("网友相册推荐"));
    EXPECT_TRUE(top->isHidden());
    Settle();

    // Without one it opens the top page, whose hot tags load once.
    QTest::mouseClick(list->AllAlbumsButton(), Qt::LeftButton);
    EXPECT_FALSE(top->isHidden());
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?page=1"));
    Settle();
    EXPECT_EQ(top->HotTags()->List()->Rows().size(), 8);
}

TEST_F(AlbumSquarePages, SearchesOnTheSquareOpenTheTopPageAndGoToTheRemoteLog)
{
    square->ShowAllAlbums();
    CardsAfterLoad<PageIndexCollectionsAlbum_RowItem>(square->Albums(), TopAlbumCount());
    MainPageIndexCollectionsAlbums *list = square->Albums();
    server->sim().clearRequests();

    list->Searcher()->SetText(QStringLiteral("北欧"));
    list->Searcher()->Slot_click_btn_ok();
    EXPECT_FALSE(top->isHidden());
    EXPECT_TRUE(list->Searcher()->Box()->text().isEmpty());
    EXPECT_EQ(top->Searcher()->Box()->text(), QStringLiteral("北欧"));
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?keywords=%E5%8C%97%E6%AC%A7&page=1"));
    EXPECT_TRUE(WaitForRemoteLog("kw=北欧,t_id=0"));
    // Twelve albums: ten on page 1, two pages.
    const auto found = CardsAfterLoad<TopPageIndexCollectionsAlbum_RowItem>(top->Albums(), 10);
    EXPECT_EQ(found.size(), 10);
    EXPECT_EQ(top->Albums()->PageBar()->pageCount(), 2);
    // The square itself was not filtered.
    EXPECT_TRUE(Targets("/rest//album/api/topList").empty());

    // A tag of the strip.
    ASSERT_FALSE(list->TagStrip()->Buttons().isEmpty());
    MyButtonAlphaBack *modern = list->TagStrip()->Buttons().first();
    QTest::mouseClick(modern, Qt::LeftButton);
    const int tag = TagId("现代");
    EXPECT_TRUE(WaitForRemoteLog("kw=,t_id=" + std::to_string(tag)));
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?page=1&tag=" + std::to_string(tag)));
    EXPECT_EQ(top->Albums()->Grid()->Filters(), (StringMap{{"tag", QString::number(tag)}}));
}

TEST_F(AlbumSquarePages, ASearchsRemoteLogKeepsItsFieldsWhateverTheKeyword)
{
    // The text is "kw=<keyword>,t_id=<tag>": the keyword's own "%", "," and
    // "=" are escaped in it and its controls are blanks; on the way the
    // structure characters of an address are encoded, the text's "=" and ","
    // are not. The server splits the text at its signs and decodes each
    // value: it reads the keyword back as typed, on one line.
    const struct
    {
        const char *what;
        QString keyword;
        std::string target;  // as the request went out
        std::string text;    // as the server reads it
        QString value;       // the keyword as the server reads it back
    } rows[] = {
        {"plain", "chair", "/rest/remote_log/kw=chair,t_id=0", "kw=chair,t_id=0", "chair"},
        {"address signs", "?#/", "/rest/remote_log/kw=%3F%23%2F,t_id=0", "kw=?#/,t_id=0", "?#/"},
        {"a percent sign", "100%", "/rest/remote_log/kw=100%2525,t_id=0", "kw=100%25,t_id=0", "100%"},
        {"a typed escape", "%2C", "/rest/remote_log/kw=%25252C,t_id=0", "kw=%252C,t_id=0", "%2C"},
        {"a comma", "a,b", "/rest/remote_log/kw=a%252Cb,t_id=0", "kw=a%2Cb,t_id=0", "a,b"},
        {"a line break", "a\nb\r\n", "/rest/remote_log/kw=a%20b%20%20,t_id=0", "kw=a b  ,t_id=0", "a b  "},
        {"blank", "a b", "/rest/remote_log/kw=a%20b,t_id=0", "kw=a b,t_id=0", "a b"},
        {"Chinese", "北欧", "/rest/remote_log/kw=%E5%8C%97%E6%AC%A7,t_id=0", "kw=北欧,t_id=0", "北欧"},
        {"a forged field", ",t_id=9", "/rest/remote_log/kw=%252Ct_id%253D9,t_id=0", "kw=%2Ct_id%3D9,t_id=0",
         ",t_id=9"},
        {"an equals sign", "=", "/rest/remote_log/kw=%253D,t_id=0", "kw=%3D,t_id=0", "="},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        server->sim().clearRequests();
        hub->Slot_ShowTopAlbumToSearch(row.keyword, 0);
        EXPECT_TRUE(WaitForRemoteLog(row.text));
        EXPECT_EQ(Targets("/rest/remote_log/"), std::vector<std::string>{row.target});
        const QStringList fields = QString::fromStdString(row.text).split(',');
        ASSERT_EQ(fields.size(), 2);
        const QStringList keyword = fields[0].split('=');
        ASSERT_EQ(keyword.size(), 2);
        EXPECT_EQ(QUrl::fromPercentEncoding(keyword[1].toUtf8()), row.value);
        Settle();
    }
}

TEST_F(AlbumSquarePages, TheTopPageFiltersByOneKeywordOrOneTag)
{
    TopPageIndexCollectionsAlbums_ViewTable *grid = top->Albums()->Grid();
    const struct
    {
        const char *name;
        bool keyword;      // else a tag
        const char *text;  // the keyword, or the tag id
        bool changed;
        StringMap filters;
    } steps[] = {
        {"an empty keyword on an empty filter", true, "", false, {}},
        {"a keyword", true, "北欧", true, {{"keywords", "北欧"}}},
        {"the same keyword", true, "北欧", false, {{"keywords", "北欧"}}},
        {"a tag replaces the keyword", false, "3", true, {{"tag", "3"}}},
        {"the same tag", false, "3", false, {{"tag", "3"}}},
        {"all tags", false, "0", true, {{"tag", "0"}}},
        {"a keyword replaces the tag", true, "a&tag=3", true, {{"keywords", "a&tag=3"}}},
        {"an empty keyword replaces it", true, "", true, {{"keywords", ""}}},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        const bool changed = s.keyword ? grid->SetKeyword(QString::fromUtf8(s.text)) : grid->SetTag(QString(s.text).toInt());
        EXPECT_EQ(changed, s.changed);
        EXPECT_EQ(grid->Filters(), s.filters);
    }

    // The query of each filter, as the load sends it.
    const struct
    {
        const char *name;
        bool keyword;
        const char *text;
        std::string target;
    } loads[] = {
        {"a keyword with query characters", true, "a&tag=3", "/rest//album/api/list/more?keywords=a%26tag%3D3&page=1"},
        {"a keyword with a hash", true, "#1 沙发", "/rest//album/api/list/more?keywords=%231%20%E6%B2%99%E5%8F%91&page=1"},
        {"a tag", false, "5", "/rest//album/api/list/more?page=1&tag=5"},
        {"all tags", false, "0", "/rest//album/api/list/more?page=1&tag=0"},
        {"an empty keyword keeps a tag", true, "", "/rest//album/api/list/more?page=1&tag=0"},
    };
    for (const auto &l : loads) {
        SCOPED_TRACE(l.name);
        if (l.keyword)
            grid->SetKeyword(QString::fromUtf8(l.text));
        else
            grid->SetTag(QString(l.text).toInt());
        server->sim().clearRequests();
        grid->Reset();
        Settle();
        const auto sent = Targets("/rest//album/api/list/more");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0], l.target);
    }
    // What the server searched for is what was typed: no tag filter crept in.
    grid->SetKeyword("a&tag=3");
    server->sim().clearRequests();
    grid->Reset();
    Settle();
    const auto requests = server->sim().requestsTo("/rest//album/api/list/more");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("keywords"), "a&tag=3");
    EXPECT_FALSE(requests[0].hasParam("tag"));
}

TEST_F(AlbumSquarePages, ShowAlbumsAndSetShownOnTheTopPage)
{
    // ("", 0): the page shows the albums of an empty keyword.
    hub->Slot_ShowTopAlbumToSearch(QString(), 0);
    EXPECT_FALSE(top->isHidden());
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?page=1"));
    EXPECT_TRUE(WaitForRemoteLog("kw=,t_id=0"));
    Settle();
    EXPECT_FALSE(top->IsFirstShow());
    EXPECT_EQ(server->sim().requestsTo("/rest//tag/api/hot/list").size(), 1u);

    // Two more shows do not reset the hot tags again.
    hub->Slot_ShowTopAlbum(true);
    hub->Slot_ShowTopAlbum(true);
    Settle();
    EXPECT_EQ(server->sim().requestsTo("/rest//tag/api/hot/list").size(), 1u);

    // (keyword, 0): page 1 of the keyword, in the box.
    hub->Slot_ShowTopAlbumToSearch(QStringLiteral("北欧"), 0);
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?keywords=%E5%8C%97%E6%AC%A7&page=1"));
    EXPECT_TRUE(WaitForRemoteLog("kw=北欧,t_id=0"));
    EXPECT_EQ(top->Searcher()->Box()->text(), QStringLiteral("北欧"));
    Settle();

    // ("", tag): that tag's albums, the results shown.
    const int tag = TagId("北欧");
    top->Albums()->slot_my_item_clicked(CardsAfterLoad<TopPageIndexCollectionsAlbum_RowItem>(top->Albums())[0]->AlbumId(),
                                        CardsAfterLoad<TopPageIndexCollectionsAlbum_RowItem>(top->Albums())[0]->AlbumJson());
    EXPECT_FALSE(top->ModelsHolder()->isHidden());
    hub->Slot_ShowTopAlbumToSearch(QString(), tag);
    EXPECT_FALSE(top->Content()->isHidden());
    EXPECT_TRUE(top->ModelsHolder()->isHidden());
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?page=1&tag=" + std::to_string(tag)));
    EXPECT_TRUE(WaitForRemoteLog("kw=,t_id=" + std::to_string(tag)));
    Settle();

    // The log text reads back as typed, whatever it holds: its "%" escaped
    // once more for the server's decoding of the value.
    hub->Slot_ShowTopAlbumToSearch(QStringLiteral("a?b#c %2 +d"), 0);
    EXPECT_TRUE(WaitForRemoteLog("kw=a?b#c %252 +d,t_id=0"));
    Settle();

    // The return button only hides the page.
    server->sim().clearRequests();
    QTest::mouseClick(top->ReturnButton(), Qt::LeftButton);
    EXPECT_TRUE(top->isHidden());
    Settle();
    EXPECT_TRUE(Targets("/rest//album/api/").empty());
    hub->Slot_ShowTopAlbum(false);
    EXPECT_TRUE(top->isHidden());
}

TEST_F(AlbumSquarePages, AHotTagLoadsAtTheCurrentPageAndReplacesTheKeyword)
{
    // Thirty albums match an empty keyword: three pages.
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::CollectionState &state = server->sim().area<sim::CollectionState>();
        while (state.albums.size() < 30) {
            sim::SimAlbum album;
            album.id = state.nextAlbumId++;
            album.userId = 1503;
            album.title = "样板 " + std::to_string(album.id);
            state.albums[album.id] = album;
        }
    }
    top->SetShown(true);
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?page=1"));
    Settle();
    ASSERT_EQ(top->Albums()->PageBar()->pageCount(), 3);
    top->Albums()->PageBar()->setCurrentPage(3, true);
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?page=3"));
    Settle();
    const QList<Top_Page_Hot_Tags_RowItem *> rows = top->HotTags()->List()->Rows();
    ASSERT_GE(rows.size(), 3);

    // A tag chosen on page 3 asks for page 3 of that tag.
    QTest::mouseClick(rows[2]->Button(), Qt::LeftButton);
    const int tag = rows[2]->Id();
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?page=3&tag=" + std::to_string(tag)));
    Settle();

    // A keyword, then a tag, then OK: the tag's albums again.
    TopPageIndexCollections_Searcher *box = top->Searcher();
    box->SetText(QStringLiteral("样板"));
    QMetaObject::invokeMethod(box, "signal_search_key_changed", Q_ARG(QString, QStringLiteral("样板")));
    EXPECT_EQ(top->Albums()->Grid()->Filters(), (StringMap{{"keywords", QStringLiteral("样板")}}));
    QTest::mouseClick(rows[1]->Button(), Qt::LeftButton);
    const int other = rows[1]->Id();
    // Still at the grid's page: the page bar's count changed, the page did not.
    EXPECT_TRUE(WaitForTarget("/rest//album/api/list/more?page=3&tag=" + std::to_string(other)));
    Settle();
    server->sim().clearRequests();
    box->Slot_click_btn_ok();
    Settle();
    const auto sent = Targets("/rest//album/api/list/more");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("tag=" + std::to_string(other)), std::string::npos) << sent[0];
    EXPECT_EQ(sent[0].find("keywords"), std::string::npos) << sent[0];
}

} // namespace
