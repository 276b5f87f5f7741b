// The collections host and the album and tag popups against the stand-in as
// the demo user: which page each code shows, the bodies the forms post, the
// tray messages they end with and where each popup goes on OK and Cancel.
#include "data/session/Cache_DataDriver.h"
#include "legacy/collections/MainPageCollections.h"
#include "legacy/collections/MainPageCollectionsIndex.h"
#include "legacy/collections/MainPageCollectionsNoAlbum.h"
#include "legacy/collections/album/MainPageCollectionsObjects.h"
#include "legacy/collections/PageCollectionsNoAlbum_RowItem.h"
#include "legacy/collections/PageCollectionsNoAlbum_ViewTable.h"
#include "legacy/collections/forms/MainPageCollectionsSubForms.h"
#include "legacy/collections/forms/MainPageCollections_CreateForm.h"
#include "legacy/collections/forms/MainPageCollections_GatherForm.h"
#include "legacy/collections/forms/MainPageCollections_GatherForm_RowItem.h"
#include "legacy/collections/forms/MainPageCollections_GatherForm_ViewTable.h"
#include "legacy/collections/forms/TagsForms.h"
#include "legacy/collections/forms/Tags_CreateForm.h"
#include "legacy/collections/forms/Tags_GatherForm.h"
#include "legacy/collections/forms/Tags_GatherForm_RowItem.h"
#include "legacy/collections/forms/Tags_GatherForm_ViewTable.h"
#include "platform-sim/CollectionState.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/labels/C_TextButton_A.h"
#include "widgets/lists/ListTableCore.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <memory>

void VoqInitResources();

// Stands for the card or page that asks for the tag editor.
class TagsAsker : public QWidget
{
    Q_OBJECT

public:
    // There is one entry for each call, so the length of the list shows how often the asker was
    // told.
    QStringList heard;

public slots:
    // Nothing in the tests connects this slot. The program does not know this class and can reach
    // it only through its meta-object, so the slot's name and its QString parameter must stay as
    // they are.
    void slot_ql_tags_reset(QString tags) { heard << tags; }
};

namespace {

// SetUp creates this album for the signed-in user, and the tag tests expect the id in the request
// path and body.
const int kAlbum = 7;

// The popups take their input from the Cache_DataDriver singleton: SetClickedTag gives the album,
// its present tags and the asker, SetGatherItemId the model to collect. A test fills these in
// before it shows a popup, clicks through the form, and then checks requests, tray messages and
// the page that is left showing.
class CollectionsForms : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        // The spies need the hub, so they are made only after the base class has signed in.
        ResetLogs();
        // Album 7 is the demo user's, for the tag form.
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::CollectionState &state = server->sim().area<sim::CollectionState>();
        sim::SimAlbum album;
        album.id = kAlbum;
        album.userId = l2->GetUserId();
        album.title = "样板间";
        state.albums[kAlbum] = album;
        // Albums created later must not get id 7 again: a next id of 7 or less becomes 8, a larger
        // one stays.
        if (state.nextAlbumId <= kAlbum)
            state.nextAlbumId = kAlbum + 1;
    }
    void TearDown() override
    {
        // The cache driver is a singleton that outlives the test, so the asker pointer and the
        // model id are cleared here, or the next test would start with them. Loads end before that
        // and the spies go before the session does.
        WaitForListLoads();
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(0, QString(), nullptr);
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetGatherItemId(0);
        collected.reset();
        bubbles.reset();
        SignedInHubTest::TearDown();
    }

    // Forgets the bubbles and collect signals so far.
    void ResetLogs()
    {
        // Fresh spies start at zero. Making them anew, rather than clearing them, lets SetUp use
        // the same function to create them.
        bubbles = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble);
        collected = std::make_unique<QSignalSpy>(hub, &UiDriverManager::signal_collect_a_object);
    }
    QStringList Bubbles() const
    {
        // As the signal's third argument is the text, the first two are left out.
        QStringList messages;
        for (int i = 0; i < bubbles->count(); ++i)
            messages << bubbles->at(i).value(2).toString();
        return messages;
    }
    std::vector<sim::RecordedRequest> Requests(const char *method, const std::string &path)
    {
        // The path must match exactly, without its query, so a POST to the album address is not
        // mixed up with longer addresses below it. The requests are copied, so the result stays
        // good after clearRequests().
        std::vector<sim::RecordedRequest> found;
        for (const sim::RecordedRequest &r : server->sim().requests()) {
            if (r.method == method && r.path == path)
                found.push_back(r);
        }
        return found;
    }
    static bool LoadsDone() { return ListTableCore::running_loads() == 0; }
    // Lets the forms' queued page switches arrive.
    static void Deliver()
    {
        // Handling one event can queue another, as when a click asks for a page switch, so a
        // single round might leave the second one waiting.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    template <class Table>
    void WaitForRows(Table *table, int atLeast)
    {
        // The rows are not returned because ASSERT_ macros work only in functions that return
        // void. The count includes the "new" row at the top, so waiting for 3 rows means waiting
        // for two albums.
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return LoadsDone() && table->Rows().size() >= atLeast;
        }));
    }
    int AlbumIdTitled(const std::string &title)
    {
        // The result 0 means that no album has this title; it cannot be confused with an album,
        // since 0 is the id of the "new" row in the choosers.
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        for (const auto &entry : server->sim().area<sim::CollectionState>().albums) {
            if (entry.second.title == title)
                return entry.first;
        }
        return 0;
    }
    void ClearMyAlbums()
    {
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        auto &albums = server->sim().area<sim::CollectionState>().albums;
        // erase() returns the next entry, so the iterator is advanced by hand only when nothing
        // was erased. Albums of other users stay.
        for (auto it = albums.begin(); it != albums.end();) {
            if (it->second.userId == l2->GetUserId())
                it = albums.erase(it);
            else
                ++it;
        }
    }

    std::unique_ptr<QSignalSpy> bubbles;
    std::unique_ptr<QSignalSpy> collected;
};

// ----- the tag form ------------------------------------------------------------

TEST_F(CollectionsForms, TheTagTextGivesTheTagsThatArePosted)
{
    const std::string path = "/rest//tag/api/album/" + std::to_string(kAlbum);
    // A full-width comma separates like an ordinary one, and = and & are dropped, so "a，b,a,=c&"
    // becomes a, b, a, c and then "a,b,c". Tags are cut to 10 characters before duplicates are
    // removed, which is why two long tags that differ only in the 11th become one. The limit of
    // twelve applies to the parts before empty ones are skipped: ten empty parts, a and b fill it,
    // and c is lost.
    const struct
    {
        const char *name;
        QString text;
        // This is the text as it stands in the body: percent-encoded UTF-8, with the commas
        // between the tags left plain.
        const char *tags;  // null: nothing is posted
    } cases[] = {
        {"full-width and ordinary commas, = and &, a duplicate", QStringLiteral("a，b,a,=c&"), "a,b,c"},
        {"only full-width commas", QStringLiteral("客厅，卧室，书房"), "%E5%AE%A2%E5%8E%85,%E5%8D%A7%E5%AE%A4,%E4%B9%A6%E6%88%BF"},
        {"= and & inside a tag", QStringLiteral("x=1&y=2"), "x1y2"},
        {"case-sensitive duplicates", QStringLiteral("Lamp,lamp,Lamp"), "Lamp,lamp"},
        {"11 characters keep 10", QStringLiteral("abcdefghijk"), "abcdefghij"},
        {"two cut tags become one", QStringLiteral("abcdefghij1,abcdefghij2"), "abcdefghij"},
        {"13 tags send 12", QStringLiteral("t1,t2,t3,t4,t5,t6,t7,t8,t9,t10,t11,t12,t13"),
         "t1,t2,t3,t4,t5,t6,t7,t8,t9,t10,t11,t12"},
        {"leading empty parts are skipped", QStringLiteral(",,a"), "a"},
        {"empty parts count toward the twelve", QStringLiteral(",,,,,,,,,,a,b,c"), "a,b"},
        {"white space is simplified", QStringLiteral("  a \n b,c "), "a%20b,c"},
        {"empty text", QString(), nullptr},
        {"only separators and dropped signs", QStringLiteral("，,=&,"), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One server and one hub serve all cases, so both logs start empty for each.
        server->sim().clearRequests();
        ResetLogs();
        TagsAsker asker;
        // The cache has to be filled before ShowPage, which takes the editor's starting text from
        // it.
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(kAlbum, QStringLiteral("旧标签"), &asker);
        TagsForms popup(nullptr);
        // Page 2 is the tag editor and page 1 the album chooser; showing page 2 straight away
        // counts as opening it directly.
        popup.ShowPage(2);
        ASSERT_TRUE(popup.isVisible());
        EXPECT_EQ(popup.CreateForm()->Editor()->toPlainText(), QStringLiteral("旧标签"));
        popup.CreateForm()->Editor()->setPlainText(c.text);
        QTest::mouseClick(popup.CreateForm()->OkButton(), Qt::LeftButton);
        // The log is read without a wait, so the request must have been made by the time the click
        // returns.
        const std::vector<sim::RecordedRequest> posts = Requests("POST", path);
        EXPECT_FALSE(popup.isVisible());
        // When no tag is left, OK just closes the popup: no request, no message and no call to the
        // asker.
        if (!c.tags) {
            EXPECT_TRUE(posts.empty());
            EXPECT_TRUE(Bubbles().isEmpty());
            EXPECT_TRUE(asker.heard.isEmpty());
            continue;
        }
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].body, std::string("tags=") + c.tags + "&albumId=" + std::to_string(kAlbum));
        EXPECT_EQ(Bubbles(), QStringList{QStringLiteral("设置标签成功")});
        // The asker hears the tags as sent, decoded.
        const QStringList sent = QString::fromStdString(posts[0].param("tags")).split(',');
        // The asker is called once with the whole list as plain text: for "  a \n b,c " it hears
        // "a b,c", while the body holds "a%20b,c".
        EXPECT_EQ(asker.heard, QStringList{sent.join(',')});
        // The driver's tag list is asked for again.
        EXPECT_FALSE(Requests("GET", "/rest//tag/api/album/mine").empty());
    }
}

TEST_F(CollectionsForms, ARefusedTagRequestIsReportedAndTheAskerHearsNothing)
{
    // The fault is given the start of the path and so meets the POST for album 7.
    server->sim().addFault("/rest//tag/api/album/", StatusFault(500, "{}"));
    TagsAsker asker;
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(kAlbum, QString(), &asker);
    TagsForms popup(nullptr);
    popup.ShowPage(2);
    popup.CreateForm()->Editor()->setPlainText(QStringLiteral("a,b"));
    QTest::mouseClick(popup.CreateForm()->OkButton(), Qt::LeftButton);
    // The message is the only sign of the failure. The popup closes all the same, unlike the form
    // that creates an album, which stays open when it is refused.
    EXPECT_EQ(Bubbles(), QStringList{QStringLiteral("设置标签失败")});
    EXPECT_TRUE(asker.heard.isEmpty());
    EXPECT_FALSE(popup.isVisible());
}

TEST_F(CollectionsForms, OnlyALiveAskerHearsTheTagsAndOnlyOnce)
{
    // The asker is a card that a grid reload deleted before OK.
    auto *gone = new TagsAsker;
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(kAlbum, QString(), gone);
    TagsForms popup(nullptr);
    // The asker dies after the cache was given its pointer and before the popup is shown. The tags
    // must still be posted and reported, and nothing may be called on the deleted object.
    delete gone;
    popup.ShowPage(2);
    popup.CreateForm()->Editor()->setPlainText(QStringLiteral("a"));
    QTest::mouseClick(popup.CreateForm()->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Bubbles(), QStringList{QStringLiteral("设置标签成功")});

    // Asked twice before an answer, by two askers: the newest alone hears it, once.
    TagsAsker first;
    TagsAsker second;
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(kAlbum, QString(), &first);
    popup.ShowPage(2);
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(kAlbum, QString(), &second);
    popup.ShowPage(2);
    // Showing the page again for the same asker must not connect it a second time, or it would
    // hear the tags twice.
    popup.ShowPage(2);
    popup.CreateForm()->Editor()->setPlainText(QStringLiteral("b，c"));
    QTest::mouseClick(popup.CreateForm()->OkButton(), Qt::LeftButton);
    EXPECT_TRUE(first.heard.isEmpty());
    // A single entry proves both points: the second asker is told once although the page was shown
    // twice for it, and the full-width comma arrives as an ordinary one.
    EXPECT_EQ(second.heard, QStringList{QStringLiteral("b,c")});
}

TEST_F(CollectionsForms, TagFormCancelByHowItWasOpened)
{
    const struct
    {
        const char *name;
        // 2 opens the tag page directly, 1 opens the chooser, from which the test then follows the
        // link.
        int type;           // ShowPage's argument
        bool hidden;        // the popup after Cancel
        int page;           // the popup's page after Cancel
    } cases[] = {
        {"opened directly: hides", 2, true, 2},
        {"reached from the chooser: back to it", 1, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TagsAsker asker;
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetClickedTag(kAlbum, QStringLiteral("x"), &asker);
        TagsForms popup(nullptr);
        popup.ShowPage(c.type);
        if (c.type == 1) {
            // The chooser's "新建标签" link leads to the tag page.
            QTest::mouseClick(popup.GatherForm()->NewAlbumLink(), Qt::LeftButton);
            // The switch to the tag page is queued by the click, so the page changes only when
            // events are handled.
            Deliver();
            ASSERT_EQ(popup.CurrentPage(), 2);
            EXPECT_FALSE(popup.CreateForm()->OpenedDirectly());
        }
        ASSERT_TRUE(popup.CreateForm()->isVisible());
        QTest::mouseClick(popup.CreateForm()->CancelButton(), Qt::LeftButton);
        Deliver();
        EXPECT_EQ(!popup.isVisible(), c.hidden);
        EXPECT_EQ(popup.CurrentPage(), c.page);
        // A child of a hidden popup is not visible either, so the chooser is expected only when
        // its page is current and the popup is still open.
        EXPECT_EQ(popup.GatherForm()->isVisible(), c.page == 1 && !c.hidden);
        EXPECT_TRUE(asker.heard.isEmpty());
        // Showing the chooser starts a list load, which should end before this round's popup and
        // asker are destroyed.
        WaitForListLoads();
    }
}

// ----- the collections host -------------------------------------------------------

TEST_F(CollectionsForms, SwitchPageShowsOnePageAndRoutesFinishedDownloads)
{
    // The result is the code minus 31601, so 31603 gives 2. Codes 31603 and 31604 show the same
    // page, but a finished download reaches the model's card only under 31603. The last code
    // leaves the visible page alone and still becomes the current code.
    const struct
    {
        int code;
        int result;
        const char *shown;     // "index", "objects", "noalbum", or null: as before
        bool reachesNoAlbum;   // a finished download of model 8002 reaches its card
    } cases[] = {
        {31601, 0, "index", false},
        {31602, 1, "objects", false},
        {31603, 2, "noalbum", true},
        {31604, 3, "noalbum", false},
        {31605, 4, nullptr, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        MainPageCollections host(nullptr);
        // The host registers itself with the hub under 316 when it is built, and starts with code
        // 31602.
        EXPECT_EQ(hub->GetUi(316), &host);
        EXPECT_EQ(host.CurrentCode(), 31602);
        // Cards of the models in no album first, so a misrouted download shows.
        host.SwitchPage(31603);
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            return LoadsDone() && !host.NoAlbumPage()->findChildren<PageCollectionsNoAlbum_RowItem *>().isEmpty();
        }));
        PageCollectionsNoAlbum_RowItem *card = nullptr;
        for (PageCollectionsNoAlbum_RowItem *each : host.NoAlbumPage()->findChildren<PageCollectionsNoAlbum_RowItem *>()) {
            if (each->Item().Get_Id() == 8002)
                card = each;
        }
        ASSERT_NE(card, nullptr);
        // The model must not count as downloaded yet, or the check at the end would pass without
        // any signal having reached the card.
        ASSERT_NE(card->Item().Get_SkpLoaded(), 1);
        // The host is never shown, so isVisible() would be false for all three pages.
        // isVisibleTo() tells which page would appear if the host were shown.
        const bool before[] = {host.IndexPage()->isVisibleTo(&host), host.ObjectsPage()->isVisibleTo(&host),
                               host.NoAlbumPage()->isVisibleTo(&host)};

        EXPECT_EQ(host.SwitchPage(c.code), c.result);
        EXPECT_EQ(host.CurrentCode(), c.code);
        const bool shown[] = {host.IndexPage()->isVisibleTo(&host), host.ObjectsPage()->isVisibleTo(&host),
                              host.NoAlbumPage()->isVisibleTo(&host)};
        const char *names[] = {"index", "objects", "noalbum"};
        // The names stand in the same order as the entries of shown. Without an expected name,
        // each page must be as it was before the switch.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(shown[i], c.shown ? qstrcmp(names[i], c.shown) == 0 : before[i]) << names[i];
        // Page switches reload: the cards are those of the newest load.
        ASSERT_TRUE(WaitUntil([&] {
            QCoreApplication::processEvents();
            // Only 31603 needs cards in the grid before the download is reported; for the other
            // codes it is enough that the loads have ended.
            return LoadsDone() && (c.code != 31603 || !host.NoAlbumPage()->Grid()->row_list().isEmpty());
        }));
        host.slot_item_Finishedloading(8002, true);
        bool reached = false;
        // The cards are looked up again because the switch reloaded them, so the pointer found
        // earlier is not used. The cast gives null for a row of another kind, which is skipped.
        for (QWidget *row : host.NoAlbumPage()->Grid()->row_list()) {
            auto *each = qobject_cast<PageCollectionsNoAlbum_RowItem *>(row);
            if (each && each->Item().Get_Id() == 8002 && each->Item().Get_SkpLoaded() == 1)
                reached = true;
        }
        EXPECT_EQ(reached, c.reachesNoAlbum);
        WaitForListLoads();
    }
}

TEST_F(CollectionsForms, TheHubSwitchesTheRegisteredHost)
{
    MainPageCollections host(nullptr);
    // The test never hands the host to the hub; the registration made by the constructor is what
    // lets both hub slots find it.
    hub->Slot_CollectionPage_Switch(31601);
    EXPECT_EQ(host.CurrentCode(), 31601);
    EXPECT_TRUE(host.IndexPage()->isVisibleTo(&host));
    hub->Slot_my_collections_page_switch(31603);
    EXPECT_EQ(host.CurrentCode(), 31603);
    EXPECT_TRUE(host.NoAlbumPage()->isVisibleTo(&host));
    EXPECT_FALSE(host.IndexPage()->isVisibleTo(&host));
}

// ----- the album popup ------------------------------------------------------------

TEST_F(CollectionsForms, CreateFormOkAndCancelByHowItWasOpened)
{
    // An empty name and a blank one are treated differently. With an empty name, direct OK goes on
    // to the albums without a request; with blanks alone the form stays open and gives its reason.
    // Otherwise the name is trimmed and inner runs of blanks become one, so "  新的   相册 " is posted
    // as "新的 相册".
    const struct
    {
        const char *name;
        bool directly;
        bool ok;
        QString typed;
        const char *title;     // the title posted, null: no request
        bool hidden;           // the popup afterwards
        // 31602 is the host's starting code, so it means the host was left alone; 31601 means the
        // album page was asked for.
        int hostCode;          // the collections host's code afterwards
        // The 0 in the rows with a hidden popup is a filler that is not compared.
        int page;              // the popup's page when it stays
        const char *error;     // the form's reason line, null: hidden
    } cases[] = {
        {"direct OK: albums shown, popup hidden", true, true, QStringLiteral("  新的   相册 "), "新的 相册", true, 31601, 0,
         nullptr},
        {"direct OK without a name", true, true, QString(), nullptr, true, 31601, 0, nullptr},
        // Blanks alone would post "title=", which the server refuses.
        {"direct OK with blanks only: refused in the form", true, true, QStringLiteral("   "), nullptr, false, 31602, 2,
         "相册名称不能为空"},
        {"from the chooser, blanks only: refused in the form", false, true, QStringLiteral(" \t "), nullptr, false, 31602,
         2, "相册名称不能为空"},
        {"direct Cancel", true, false, QStringLiteral("不建"), nullptr, true, 31602, 0, nullptr},
        {"from the chooser, OK: back to it", false, true, QStringLiteral("书房"), "书房", false, 31602, 1, nullptr},
        {"from the chooser, Cancel: back to it", false, false, QStringLiteral("书房"), nullptr, false, 31602, 1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->sim().clearRequests();
        // The host has to exist before the click, as a direct OK changes the page of whichever
        // host is registered with the hub.
        MainPageCollections host(nullptr);
        MainPageCollectionsSubForms popup(nullptr);
        if (c.directly) {
            popup.ShowPage(2);
        } else {
            popup.ShowPage(1);
            QTest::mouseClick(popup.GatherForm()->NewAlbumLink(), Qt::LeftButton);
            Deliver();
        }
        ASSERT_EQ(popup.CurrentPage(), 2);
        // This is what decides where OK and Cancel lead, so it is checked before either button is
        // clicked.
        ASSERT_EQ(popup.CreateForm()->OpenedDirectly(), c.directly);
        popup.CreateForm()->NameEditor()->setText(c.typed);
        popup.CreateForm()->BriefEditor()->setPlainText(QStringLiteral("不会发送的简介"));
        // The casts give both branches one type, which the conditional operator needs when the two
        // buttons are of different classes.
        QTest::mouseClick(c.ok ? static_cast<QWidget *>(popup.CreateForm()->OkButton())
                   : static_cast<QWidget *>(popup.CreateForm()->CancelButton()), Qt::LeftButton);
        Deliver();
        const std::vector<sim::RecordedRequest> posts = Requests("POST", "/rest//album/api");
        if (c.title) {
            ASSERT_EQ(posts.size(), 1u);
            EXPECT_EQ(QString::fromStdString(posts[0].param("title")), QString::fromUtf8(c.title));
            // The text typed into the brief field is not sent; only the title is expected in the
            // request.
            EXPECT_FALSE(posts[0].hasParam("brief"));
        } else {
            EXPECT_TRUE(posts.empty());
        }
        EXPECT_EQ(!popup.isVisible(), c.hidden);
        EXPECT_EQ(host.CurrentCode(), c.hostCode);
        if (!c.hidden) {
            EXPECT_EQ(popup.CurrentPage(), c.page);
            EXPECT_TRUE((c.page == 1 ? static_cast<QWidget *>(popup.GatherForm())
                                     : static_cast<QWidget *>(popup.CreateForm()))->isVisible());
        }
        // The popup may be hidden by now, so the label is judged relative to its form.
        EXPECT_EQ(popup.CreateForm()->ErrorLabel()->isVisibleTo(popup.CreateForm()), c.error != nullptr);
        if (c.error) {
            EXPECT_EQ(popup.CreateForm()->ErrorLabel()->text(), QString::fromUtf8(c.error));
        }
        WaitForListLoads();
    }
    // The album was created under the simplified name.
    EXPECT_NE(AlbumIdTitled("新的 相册"), 0);
}

// A create the server refuses keeps the form and its name, with the reason;
// the next show starts clean.
TEST_F(CollectionsForms, ARefusedCreateKeepsTheFormAndSaysSo)
{
    MainPageCollections host(nullptr);
    MainPageCollectionsSubForms popup(nullptr);
    popup.ShowPage(2);
    // The fault is added right before the click and not before the popup is shown, so that the
    // create request is the one that meets it.
    server->sim().addFault("/rest//album/api", StatusFault(500, "{}"));
    popup.CreateForm()->NameEditor()->setText(QStringLiteral("书房"));
    QTest::mouseClick(popup.CreateForm()->OkButton(), Qt::LeftButton);
    Deliver();
    // Exactly one request: a refused create is not repeated.
    EXPECT_EQ(Requests("POST", "/rest//album/api").size(), 1u);
    EXPECT_TRUE(popup.isVisible());
    EXPECT_EQ(popup.CurrentPage(), 2);
    EXPECT_EQ(host.CurrentCode(), 31602);
    EXPECT_EQ(popup.CreateForm()->NameEditor()->text(), QStringLiteral("书房"));
    EXPECT_TRUE(popup.CreateForm()->ErrorLabel()->isVisibleTo(popup.CreateForm()));
    EXPECT_EQ(popup.CreateForm()->ErrorLabel()->text(), QStringLiteral("新建相册失败，请稍后再试"));
    EXPECT_EQ(AlbumIdTitled("书房"), 0);
    // The popup is still open here, so the reason has to be cleared by ShowPage itself and not by
    // a close and reopen.
    popup.ShowPage(2);
    EXPECT_FALSE(popup.CreateForm()->ErrorLabel()->isVisibleTo(popup.CreateForm()));
    WaitForListLoads();
}

TEST_F(CollectionsForms, ChoosingAlbumAThenBLeavesOnlyBChosen)
{
    MainPageCollectionsSubForms popup(nullptr);
    popup.ShowPage(1);
    MainPageCollections_GatherForm_ViewTable *list = popup.GatherForm()->AlbumList();
    // Three rows are needed: the "new" row at index 0, whose id is 0, and two albums to choose
    // between.
    WaitForRows(list, 3);
    QList<MainPageCollections_GatherForm_RowItem *> rows = list->Rows();
    EXPECT_EQ(rows[0]->Id(), 0);
    EXPECT_EQ(rows[0]->Button()->text(), QStringLiteral("  新建相册"));
    // The hint is for users without albums, so it must stay hidden here.
    EXPECT_FALSE(popup.GatherForm()->HintRow()->isVisibleTo(popup.GatherForm()));
    QTest::mouseClick(rows[1]->Button(), Qt::LeftButton);
    EXPECT_EQ(popup.GatherForm()->ChosenId(), rows[1]->Id());
    QTest::mouseClick(rows[2]->Button(), Qt::LeftButton);
    EXPECT_EQ(popup.GatherForm()->ChosenId(), rows[2]->Id());
    // Choosing a row must also release the one chosen before; ChosenId alone would not show two
    // buttons lit at once.
    EXPECT_FALSE(rows[1]->Button()->isSelected());
    EXPECT_TRUE(rows[2]->Button()->isSelected());
    // The "新建相册" card leads to the create page, which was not asked for directly.
    QTest::mouseClick(rows[0]->Button(), Qt::LeftButton);
    Deliver();
    EXPECT_EQ(popup.CurrentPage(), 2);
    EXPECT_FALSE(popup.CreateForm()->OpenedDirectly());
}

TEST_F(CollectionsForms, CollectingPostsTheAlbumAndTheModel)
{
    // The album is looked up by its title, so the test does not depend on the id the server gave
    // it.
    const int albumB = AlbumIdTitled("餐厅灯具");
    ASSERT_NE(albumB, 0);
    const struct
    {
        const char *name;
        // 0 means that there is no model to collect. OK then answers with the same message as for
        // a missing album and sends nothing.
        int model;          // the cache's gather item
        bool choose;        // album B chosen
        bool refused;       // the stand-in fails the request
        const char *message;
        bool hidden;
    } cases[] = {
        {"chosen and accepted", 8002, true, false, "模型收藏成功", true},
        {"chosen and refused", 8009, true, true, "模型收藏失败", true},
        {"nothing chosen", 8002, false, false, "请先选择一个相册", false},
        {"no model to collect", 0, true, false, "请先选择一个相册", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->sim().clearRequests();
        // A fault or request left over from the refused case would otherwise count in the cases
        // that follow.
        server->sim().clearFaults();
        ResetLogs();
        if (c.refused)
            server->sim().addFault("/rest/album/api/pic", StatusFault(500, "{}"));
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetGatherItemId(c.model);
        MainPageCollectionsSubForms popup(nullptr);
        popup.ShowPage(1);
        WaitForRows(popup.GatherForm()->AlbumList(), 2);
        if (c.choose) {
            for (MainPageCollections_GatherForm_RowItem *row : popup.GatherForm()->AlbumList()->Rows()) {
                // If the album were not listed, nothing would be chosen and the message check
                // below would fail.
                if (row->Id() == albumB)
                    QTest::mouseClick(row->Button(), Qt::LeftButton);
            }
        }
        QTest::mouseClick(popup.GatherForm()->OkButton(), Qt::LeftButton);
        EXPECT_EQ(Bubbles(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(!popup.isVisible(), c.hidden);
        const std::vector<sim::RecordedRequest> posts = Requests("POST", "/rest/album/api/pic");
        // The popup closes exactly in the cases that send a request, so the hidden flag also tells
        // whether one is expected.
        if (!c.hidden) {
            EXPECT_TRUE(posts.empty());
            continue;
        }
        ASSERT_EQ(posts.size(), 1u);
        EXPECT_EQ(posts[0].body, "album=" + std::to_string(albumB) + "&contentType=model&object_id=" +
                                     std::to_string(c.model));
        // The hub announces a collected model only when the server accepted it, with the model's
        // id as the first argument; a refusal is reported by the tray message alone.
        EXPECT_EQ(collected->count(), c.refused ? 0 : 1);
        if (!c.refused) {
            EXPECT_EQ(collected->at(0).value(0).toInt(), c.model);
        }
    }
}

TEST_F(CollectionsForms, AUserWithoutAlbumsSeesOnlyTheNewCardAndTheHint)
{
    ClearMyAlbums();
    // A refused list must look the same as an empty one: the "new" row and the hint, in both
    // choosers.
    const struct
    {
        const char *name;
        bool refused;
    } cases[] = {{"no album", false}, {"the album list refused", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused)
            server->sim().addFault("/rest//album/api/list/", StatusFault(500, "{}"));
        MainPageCollectionsSubForms albums(nullptr);
        albums.ShowPage(1);
        // The "new" row is there in either case, so waiting for one row waits in effect for the
        // load; the exact count is checked afterwards.
        WaitForRows(albums.GatherForm()->AlbumList(), 1);
        EXPECT_EQ(albums.GatherForm()->AlbumList()->Rows().size(), 1);
        EXPECT_TRUE(albums.GatherForm()->HintRow()->isVisibleTo(albums.GatherForm()));
        TagsForms tags(nullptr);
        tags.ShowPage(1);
        WaitForRows(tags.GatherForm()->AlbumList(), 1);
        ASSERT_EQ(tags.GatherForm()->AlbumList()->Rows().size(), 1);
        EXPECT_EQ(tags.GatherForm()->AlbumList()->Rows()[0]->Button()->text(), QStringLiteral("  新建标签"));
        EXPECT_TRUE(tags.GatherForm()->HintRow()->isVisibleTo(tags.GatherForm()));
        // OK with only the new card there.
        ResetLogs();
        // With a model set, the missing album is the only reason left for OK to refuse.
        MMSCMibSingleton<Cache_DataDriver>::instance()->SetGatherItemId(8002);
        QTest::mouseClick(tags.GatherForm()->OkButton(), Qt::LeftButton);
        EXPECT_EQ(Bubbles(), QStringList{QStringLiteral("请先选择一个相册")});
        EXPECT_TRUE(tags.isVisible());
    }
}

TEST_F(CollectionsForms, TheTagChooserCollectsIntoTheChosenAlbum)
{
    // The tag chooser takes its model from the same cache entry as the album chooser, and its OK
    // button sends the same collect request.
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetGatherItemId(8002);
    TagsForms popup(nullptr);
    popup.ShowPage(1);
    WaitForRows(popup.GatherForm()->AlbumList(), 3);
    QList<Tags_GatherForm_RowItem *> rows = popup.GatherForm()->AlbumList()->Rows();
    QTest::mouseClick(rows[1]->Button(), Qt::LeftButton);
    QTest::mouseClick(rows[2]->Button(), Qt::LeftButton);
    // Only one row stays chosen here as well, and the body checked below must name the second
    // choice.
    EXPECT_FALSE(rows[1]->Button()->isSelected());
    EXPECT_TRUE(rows[2]->Button()->isSelected());
    QTest::mouseClick(popup.GatherForm()->OkButton(), Qt::LeftButton);
    EXPECT_EQ(Bubbles(), QStringList{QStringLiteral("模型收藏成功")});
    EXPECT_FALSE(popup.isVisible());
    const std::vector<sim::RecordedRequest> posts = Requests("POST", "/rest/album/api/pic");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].body, "album=" + std::to_string(rows[2]->Id()) + "&contentType=model&object_id=8002");
}

TEST_F(CollectionsForms, TheFrameSitsItsButtonsOnTheBottomBar)
{
    MainPageCollectionsSubForms popup(nullptr);
    MainPageCollections_CreateForm *form = popup.CreateForm();
    EXPECT_EQ(form->size(), QSize(500, 300));
    // The numbers fit together: OK ends at 340 + 70 = 410, Cancel starts 10 further on and ends at
    // 490, 10 short of the 500 width. The bottom pictures are 42 high, so the bar starts at 300 -
    // 42 = 258, and the buttons from 264 to 292 lie inside it with 6 above and 8 below.
    EXPECT_EQ(form->OkButton()->geometry(), QRect(340, 264, 70, 28));
    EXPECT_EQ(form->CancelButton()->geometry(), QRect(420, 264, 70, 28));
    EXPECT_EQ(form->OkButton()->text(), QStringLiteral("确定"));
    EXPECT_EQ(form->CancelButton()->text(), QStringLiteral("取消"));
    EXPECT_EQ(form->NameEditor()->maxLength(), 20);
    // The frame's pictures are there: its bars and sides would be left blank.
    const struct
    {
        const char *path;
        QSize size;
    } pictures[] = {
        {":images/voq/collections/popup/top_left.png", {10, 10}},
        {":images/voq/collections/popup/top_midd.png", {10, 10}},
        {":images/voq/collections/popup/top_right.png", {10, 10}},
        {":images/voq/collections/popup/bottom_left.png", {10, 42}},
        {":images/voq/collections/popup/bottom_midd.png", {10, 42}},
        {":images/voq/collections/popup/bottom_right.png", {10, 42}},
        {":images/voq/collections/popup/side_left.png", {10, 10}},
        {":images/voq/collections/popup/side_right.png", {10, 10}},
        {":images/voq/collections/btn_add_new.png", {16, 16}},
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.path);
        // A picture that cannot be loaded gives a null QPixmap of size 0 by 0, so comparing the
        // sizes also catches a missing resource.
        EXPECT_EQ(QPixmap(QString::fromLatin1(picture.path)).size(), picture.size);
    }
}

} // namespace

#include "CollectionsFormsTest.moc"
