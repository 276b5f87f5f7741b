// The panorama page against the stand-in's panorama service: the first
// showing, the type filter and the search, choosing cards, delete and rename,
// the reload key, and a page-bar click while the list request waits.
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsSimpleFilter.h"
#include "library/scenes/MainPageVRSceneLib_Searcher.h"
#include "platform-sim/PlatformSim.h"
#include "shell/SignedInHubTest.h"
#include "support/ListLoads.h"
#include "support/NoticeRecorder.h"
#include "support/WaitUntil.h"
#include "usercenter/panoramas/My360PanoPage.h"
#include "usercenter/panoramas/My360PanoPage_Frame.h"
#include "usercenter/panoramas/My360PanoPage_ListView.h"
#include "usercenter/panoramas/My360PanoPage_OptBar.h"
#include "usercenter/panoramas/My360PanoPage_RowItem.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/loading/Ui_ShowNoResult.h"
#include "widgets/lists/paging/SelectPagesBar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <functional>
#include <memory>

void VoqInitResources();

namespace {

// The driver keeps the page's type, search word and chosen ids as texts under this group name, so
// the tests can read what the page has stored.
const char *const kPanoramaGroup = VOQvr_360Pano_DataDriver::kListGroup;
// Used for counting the list requests and also for slowing them down.
const char kQuery[] = "/pano360/pano/query";

// Opens the page against the simulated server and checks it from two sides: the requests the
// server received, and the driver texts and cards on the client. The page is made by OpenPage and
// not in SetUp, so a test can prepare the server first.
class PanoramaPageTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        hub->RegisterUi(&notice, UiDriverManager::UiActionNotice);
        // The built-in type list comes with the scene parameters, as at sign-in.
        ASSERT_TRUE(MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiGetSceneQueryParams());
        driver = MMSCMibSingleton<VOQvr_360Pano_DataDriver>::instance();
        // The driver is a singleton and keeps its texts from one test to the next, so a search
        // word or type left over would change the first list.
        for (const char *key : {"state", "keywords", "completeRefresh", "current_ids"})
            driver->SetText(kPanoramaGroup, key, QString());
        // 19 single-space and 18 multi-space panoramas: three pages of each.
        sim::addPanoramaShowcase(server->sim(), 1001, 17);
        // Leaves the preparation's requests out, so Queries counts from the page's first one.
        server->sim().clearRequests();
    }
    void TearDown() override
    {
        // The page goes first, while the hub and the driver it works with still exist. The
        // recorder is then taken off the hub because it dies with this fixture.
        page.reset();
        hub->RegisterUi(nullptr, UiDriverManager::UiActionNotice);
        SignedInHubTest::TearDown();
    }

    void OpenPage()
    {
        page = std::make_unique<My360PanoPage>(nullptr);
        page->resize(1100, 700);
        page->show();
        page->Refresh();
        WaitLoaded();
    }
    void WaitLoaded()
    {
        // The end of the load comes first: waiting for the cards before the answer is in could
        // find no builds pending and return too early.
        ASSERT_TRUE(WaitUntil([this] { return !View()->IsLoadPending(); }));
        // The answer's cards are built in turns after the load ends.
        WaitForListLoads();
        QCoreApplication::processEvents();
    }
    void GoToPage(int n)
    {
        // Sends what the page bar sends on a click. The wait that follows needs the view and the
        // bar to agree on the page, so neither may lag behind.
        emit page->Frame()->PageBar()->currentPageChanged(300, n);
        ASSERT_TRUE(WaitUntil([this, n] { return View()->CurrentPage() == n && Bar()->currentPage() == n; }));
        // Either sign ends the wait: cards, or the no-result picture when the page is empty.
        ASSERT_TRUE(WaitUntil([this] { return !Cards().isEmpty() || !page->Frame()->NoResult()->isHidden(); }));
        WaitForListLoads();
    }
    My360PanoPage_ListView *View() { return page->Frame()->ListView(); }
    SelectPagesBar *Bar() { return page->Frame()->PageBar(); }
    My360PanoPage_OptBar *Opt() { return page->OptBar(); }
    // Asked from the view at each call, since a reload replaces the cards; pointers from before a
    // load should not be used after it.
    QList<My360PanoPage_RowItem *> Cards() { return View()->Cards(); }
    // The list requests so far, as query items (the signing ones left out).
    QList<QMap<QString, QString>> Queries()
    {
        QList<QMap<QString, QString>> out;
        for (const auto &r : server->sim().requestsTo(kQuery)) {
            // The target is path and query together, so the items start after the question mark:
            // "?type=1&pageIndex=2" becomes type 1 and pageIndex 2.
            const QString target = QString::fromStdString(r.target);
            QMap<QString, QString> items;
            for (const auto &item : QUrlQuery(target.mid(target.indexOf('?') + 1)).queryItems(QUrl::FullyDecoded))
                items.insert(item.first, item.second);
            out << items;
        }
        return out;
    }
    // "delete rename", 1 for an enabled button.
    QString Enabled()
    {
        // The delete button comes first, so "10" means that deleting is possible and renaming is
        // not.
        return QString(Opt()->DeleteButton()->isDisabledState() ? "0" : "1")
               + (Opt()->RenameButton()->isDisabledState() ? "0" : "1");
    }
    QString Ids() { return driver->GetText(kPanoramaGroup, "current_ids"); }
    // Reads the marks on the cards, not the ids in the driver. The two can differ: turning
    // select-all off clears the marks but leaves the ids.
    QStringList Checked()
    {
        QStringList ids;
        for (auto *card : Cards())
            if (card->IsChosen())
                ids << QString::number(card->ItemId());
        return ids;
    }
    int HeldCount()
    {
        // Every type, then the page's own choice back.
        const QString state = driver->GetText(kPanoramaGroup, "state");
        QMap<int, ListItemDataModel> rows;
        int pages = 0;
        driver->SetText(kPanoramaGroup, "state", "0");
        // One page of 100 takes in all 37 panoramas. This request is recorded by the server like
        // the page's own, so a test should call HeldCount before it notes the number of queries.
        EXPECT_TRUE(driver->ApiGetMy360List(rows, pages, 1, 100));
        driver->SetText(kPanoramaGroup, "state", state);
        return rows.size();
    }

    NoticeRecorder notice;
    VOQvr_360Pano_DataDriver *driver = nullptr;
    std::unique_ptr<My360PanoPage> page;
};

TEST_F(PanoramaPageTest, TheFirstShowingLoadsSingleSpacePageOneOnceAndSigned)
{
    OpenPage();
    const auto queries = Queries();
    ASSERT_EQ(queries.size(), 1) << "the filter's first tag and the refresh ask once";
    EXPECT_EQ(queries[0].value("type"), "1");
    EXPECT_EQ(queries[0].value("pageIndex"), "1");
    EXPECT_EQ(queries[0].value("pageSize"), "8");
    EXPECT_EQ(queries[0].value("UI"), "1001");
    // The token is worked out from the time in the request itself, so no fixed clock is needed.
    EXPECT_EQ(queries[0].value("access_token"),
              ThisStringCommon::Md5HexOfUtf8("1001-demo-" + queries[0].value("TS")));
    EXPECT_EQ(page->TypeFilter()->GetChoosedId(), 1);
    EXPECT_EQ(page->TypeFilter()->TitleLabel()->text(), QString::fromUtf8("    空间数量:"));
    EXPECT_EQ(Cards().size(), 8);
    // 19 single-space panoramas at eight a page fill two pages and leave three for the third.
    EXPECT_EQ(Bar()->pageCount(), 3);
    for (auto *card : Cards())
        EXPECT_EQ(card->Value()["type"].asInt(), 1);

    // The chosen tag clicked again loads nothing; a refresh reloads the page.
    page->TypeFilter()->slot_my_item_clicked(1);
    WaitLoaded();
    EXPECT_EQ(Queries().size(), 1);
    page->Refresh();
    WaitLoaded();
    EXPECT_EQ(Queries().size(), 2);
}

TEST_F(PanoramaPageTest, TheTypeGoesBackToPageOneAndTheSearchStaysOnItsPage)
{
    OpenPage();
    // The wrapper is needed because a fatal check inside a helper leaves only the helper; without
    // it the test would go on from the wrong page.
    ASSERT_NO_FATAL_FAILURE(GoToPage(3));
    EXPECT_EQ(Queries().last().value("pageIndex"), "3");

    // A search from page 3 stays on page 3.
    const int asked = Queries().size();
    emit page->Searcher()->signal_search_key_changed(QString::fromUtf8("全景"));
    // Gives anything the signal may have queued a turn, so a load started by typing would show in
    // the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(driver->GetText(kPanoramaGroup, "keywords"), QString::fromUtf8("全景"));
    EXPECT_EQ(Queries().size(), asked) << "typing loads nothing";
    page->Slot_Searcher_Clicked();
    WaitLoaded();
    EXPECT_EQ(Queries().last().value("pageIndex"), "3");
    EXPECT_EQ(Queries().last().value("name"), QString::fromUtf8("全景"));
    EXPECT_EQ(View()->CurrentPage(), 3);

    // "多空间" from page 3: page 1 of type 2.
    emit page->Searcher()->signal_search_key_changed(QString());
    // The word was emptied just before, so the rows of the new type are not narrowed by the
    // earlier search.
    page->TypeFilter()->slot_my_item_clicked(2);
    WaitLoaded();
    EXPECT_EQ(Queries().last().value("type"), "2");
    EXPECT_EQ(Queries().last().value("pageIndex"), "1");
    EXPECT_EQ(View()->CurrentPage(), 1);
    EXPECT_EQ(Bar()->currentPage(), 1);
    for (auto *card : Cards())
        EXPECT_EQ(card->Value()["type"].asInt(), 2);
}

TEST_F(PanoramaPageTest, ChoosingCardsSetsTheButtonsAndTheIds)
{
    OpenPage();
    // The steps reach up to the third card, so fewer would mean an index outside the list.
    ASSERT_GE(Cards().size(), 3);
    const QString a = QString::number(Cards()[0]->ItemId());
    const QString b = QString::number(Cards()[1]->ItemId());
    // Joined once, before the steps, in the order of the cards; select-all has to store exactly
    // this text.
    const QString all = [this] {
        QStringList ids;
        for (auto *card : Cards())
            ids << QString::number(card->ItemId());
        return ids.join(',');
    }();
    // The steps run on one page, each starting from the state the previous one left, so their
    // order is part of the test.
    const struct
    {
        const char *step;
        std::function<void()> act;
        // A single card allows both actions and select-all only the deletion, as a rename works on
        // one panorama.
        const char *enabled;
        // With nothing chosen this may be "0", or still the full list after select-all is turned
        // off. The disabled buttons, not this text, are what says that there is nothing to act on.
        QString ids;
        // Checking a second card by hand replaces the first, so one mark at most remains.
        // Unticking one card after select-all drops the whole choice and does not leave the other
        // seven.
        QStringList checked;
        // The select-all button shows 2 while everything is chosen and goes back to 1 as soon as
        // one card is unticked.
        int allFrame;
    } steps[] = {
        {"check one", [this] { Cards()[0]->Slot_btn_choose_clicked(); }, "11", a, {a}, 1},
        {"check a second", [this] { Cards()[1]->Slot_btn_choose_clicked(); }, "11", b, {b}, 1},
        {"uncheck it", [this] { Cards()[1]->Slot_btn_choose_clicked(); }, "00", "0", {}, 1},
        {"select all", [this] { Opt()->Slot_btn_choose_all_clicked(); }, "10", all, all.split(','), 2},
        {"uncheck one after all", [this] { Cards()[2]->Slot_btn_choose_clicked(); }, "00", "0", {}, 1},
        {"select all again", [this] { Opt()->Slot_btn_choose_all_clicked(); }, "10", all, all.split(','), 2},
        {"select all off", [this] { Opt()->Slot_btn_choose_all_clicked(); }, "00", all, {}, 1},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.act();
        EXPECT_EQ(Enabled(), s.enabled);
        EXPECT_EQ(Ids(), s.ids);
        EXPECT_EQ(Checked(), s.checked);
        EXPECT_EQ(Opt()->ChooseAllButton()->state(), s.allFrame);
    }
}

TEST_F(PanoramaPageTest, APageChangeOrTheReloadKeyLeavesNothingToActOn)
{
    OpenPage();
    Cards()[0]->Slot_btn_choose_clicked();
    ASSERT_EQ(Enabled(), "11");
    // The reload key resets the bar; the cards keep their marks.
    hub->Slot_GenericReloadUIByKeyName("My360PanoPage", "");
    EXPECT_EQ(Enabled(), "00");
    // The buttons go off although this card still looks chosen, so the marks alone do not enable
    // anything.
    EXPECT_EQ(Checked().size(), 1);

    Opt()->Slot_btn_choose_all_clicked();
    ASSERT_EQ(Enabled(), "10");
    ASSERT_NO_FATAL_FAILURE(GoToPage(2));
    EXPECT_TRUE(Checked().isEmpty()) << "the new page's cards are unchosen";
    EXPECT_EQ(Enabled(), "00");
    EXPECT_EQ(Opt()->ChooseAllButton()->state(), 1);
    // A page change empties the stored ids, unlike turning select-all off, which keeps them.
    EXPECT_EQ(Ids(), "");
    // A disabled delete sends nothing.
    const int before = server->sim().hits("/pano360/pano/delete");
    Opt()->Slot_btn_item_delete_clicked();
    EXPECT_EQ(server->sim().hits("/pano360/pano/delete"), before);
}

TEST_F(PanoramaPageTest, SelectAllDeletesEveryChosenIdInOneRequestWithoutAQuestion)
{
    OpenPage();
    // Counted before the queries are noted, because HeldCount sends a list request of its own.
    const int held = HeldCount();
    Opt()->Slot_btn_choose_all_clicked();
    // Copied before the deletion, since the reload that follows may change the stored text.
    const QString ids = Ids();
    // Select-all covers the shown page's eight cards and not all 19 of the type.
    ASSERT_EQ(ids.split(',').size(), 8);
    const int lists = Queries().size();
    Opt()->Slot_btn_item_delete_clicked();
    WaitLoaded();
    const auto deletes = server->sim().requestsTo("/pano360/pano/delete");
    ASSERT_EQ(deletes.size(), 1u);
    const QString target = QString::fromStdString(deletes[0].target);
    // Decoded before comparing, as the commas between the ids may travel percent-encoded.
    EXPECT_EQ(QUrlQuery(target.mid(target.indexOf('?') + 1)).queryItemValue("id", QUrl::FullyDecoded), ids);
    EXPECT_GT(Queries().size(), lists) << "the list reloads";
    EXPECT_EQ(Queries().last().value("type"), "1") << "of the same type";
    EXPECT_EQ(Enabled(), "00");
    EXPECT_EQ(HeldCount(), held - 8);
}

TEST_F(PanoramaPageTest, ARenameNeedsFourToEighteenCharacters)
{
    OpenPage();
    const struct
    {
        // Characters are counted and not bytes: three are too few, four and 18 pass, 19 are too
        // many. The 18 Chinese characters would be 54 bytes in UTF-8.
        QString name;
        bool sent;
    } cases[] = {
        {QString::fromUtf8("客厅A"), false},
        {QString::fromUtf8("客厅AB"), true},
        {QString(18, QChar(0x5ba2)), true},
        {QString(19, QChar(0x5ba2)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        WaitLoaded();
        // Fetched after the wait, because a rename in the round before may have replaced the
        // cards.
        auto *card = Cards()[0];
        const int id = card->ItemId();
        card->Slot_btn_choose_clicked();
        ASSERT_EQ(Enabled(), "11");
        // Stands in for the name box. The spaces around the name have to be removed before it is
        // measured: with them the three-character name would count six and pass, and the
        // 18-character one would count 21 and fail.
        Opt()->SetNameAsker([&c](QWidget *, QString *name) {
            *name = "  " + c.name + " ";
            return true;
        });
        notice.texts.clear();
        const int before = server->sim().hits("/pano360/pano/update");
        Opt()->Slot_btn_item_rename_clicked();
        WaitLoaded();
        EXPECT_EQ(server->sim().hits("/pano360/pano/update"), before + (c.sent ? 1 : 0));
        EXPECT_EQ(notice.texts, c.sent ? QStringList() : QStringList{QString::fromUtf8("名称格式错误")});
        if (c.sent) {
            const auto updates = server->sim().requestsTo("/pano360/pano/update");
            // The newest request is used, as the server still holds the updates of earlier rows.
            const QString target = QString::fromStdString(updates.back().target);
            const QUrlQuery query(target.mid(target.indexOf('?') + 1));
            EXPECT_EQ(query.queryItemValue("name", QUrl::FullyDecoded), c.name);
            EXPECT_EQ(query.queryItemValue("id"), QString::number(id));
        } else {
            Cards()[0]->Slot_btn_choose_clicked();  // untick for the next case
        }
    }
    // A cancelled box sends nothing.
    Cards()[0]->Slot_btn_choose_clicked();
    // An answer of false means that the box was cancelled. The card is ticked and renaming is
    // enabled, so the cancel alone stops the request.
    Opt()->SetNameAsker([](QWidget *, QString *) { return false; });
    const int before = server->sim().hits("/pano360/pano/update");
    Opt()->Slot_btn_item_rename_clicked();
    EXPECT_EQ(server->sim().hits("/pano360/pano/update"), before);
}

TEST_F(PanoramaPageTest, AnEmptyTypeShowsTheNoResultPictureAndOnePage)
{
    OpenPage();
    emit page->Searcher()->signal_search_key_changed("no such panorama");
    page->Slot_Searcher_Clicked();
    WaitLoaded();
    EXPECT_TRUE(Cards().isEmpty());
    EXPECT_TRUE(page->Frame()->NoResult()->isVisibleTo(page.get()));
    // An empty list still counts as one page, not none.
    EXPECT_EQ(Bar()->pageCount(), 1);
    // Select-all on an empty page chooses nothing.
    Opt()->Slot_btn_choose_all_clicked();
    EXPECT_EQ(Enabled(), "00");
}

TEST_F(PanoramaPageTest, APageBarClickWhileTheListWaitsKeepsTheWindowAnswering)
{
    OpenPage();
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Slow;
    // Long enough for the checks below to run while the answer is outstanding.
    slow.delayMs = 1500;
    server->sim().addFault(kQuery, slow);
    page->Refresh();
    // Refresh has returned with the load still open, so it did not wait for the service.
    ASSERT_TRUE(View()->IsLoadPending());
    // The window keeps handling events while the service has not answered.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(1);
    // The timer fires only when the event loop runs, so three ticks show that events are handled.
    // The pending check after it shows that this happened before the answer came.
    ASSERT_TRUE(WaitUntil([&ticks] { return ticks >= 3; }));
    EXPECT_TRUE(View()->IsLoadPending()) << "the answer is still on its way";
    // The newest request wins: page 2 is what stays.
    emit Bar()->currentPageChanged(300, 2);
    WaitLoaded();
    // The two requests are on their way at once: on a busy machine the
    // later one may reach the server first.
    ASSERT_TRUE(WaitUntil([this] {
        const auto queries = Queries();
        return View()->CurrentPage() == 2 && std::any_of(queries.begin(), queries.end(), [](const auto &query) {
                   return query.value("pageIndex") == "2";
               });
    }));
    // One request from opening the page, one from the refresh and one from the click: the older
    // one was really sent, not merged into the newer.
    ASSERT_TRUE(WaitUntil([this] { return server->sim().requestsTo(kQuery).size() >= 3; }));
    // Checked after all three requests have arrived, so the page still has to be the clicked one
    // with its full eight cards.
    ASSERT_TRUE(WaitUntil([this] { return Bar()->currentPage() == 2 && Cards().size() == 8; }));
    EXPECT_EQ(Bar()->currentPage(), 2);
}

} // namespace
