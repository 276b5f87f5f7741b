#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "login/LoginPublicSceneList_RowItem.h"
#include "login/LoginPublicSceneList_ViewTable.h"
#include "login/LoginScenePublic.h"
#include "login/banner/BannerProgram.h"
#include "shell/UiDriverManager.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/DataDirTest.h"
#include "support/PictureLoads.h"
#include "support/SimFaults.h"
#include "support/WaitUntil.h"
#include "support/WebPageScript.h"
#include "platform-sim/WebState.h"
#include "webengine/DelegatingWebPage.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"

#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QLayout>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

void VoqInitResources();

namespace {

// What the desktop opener is asked to open, by scheme.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

QImage Picture(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_RGB32);
}

// The picture as the card shows a resource: scaled into 173 x 138, no options.
QImage AsCardShows(const QString &path)
{
    QLabel reference;
    reference.setFixedSize(173, 138);
    ThisImageCommon::SetLabelPicture(&reference, 173, 138, path, false, false, false, false);
    return Picture(&reference);
}

ListItemDataModel Scene(int id, const QString &name, const std::string &json)
{
    ListItemDataModel item;
    item.Set_Id(id);
    item.Set_Name(name);
    item.SetJson(json);
    return item;
}

class LoginScenePublicTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        MMSCMibSingleton<UiDriverManager>::instance()->Init();
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(scheme, &opened, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(scheme);
        DemoPlatformTest::TearDown();
    }

    QString Origin() const { return QString::fromStdString(server->origin()); }
    QString CacheFile(const QString &relative) const { return UserConfig().imagesDir + relative; }
    int PictureRequests()
    {
        int n = 0;
        for (const auto &r : server->sim().requests())
            n += r.path.rfind("/static/files/scenes/", 0) == 0 ? 1 : 0;
        return n;
    }
    QList<LoginPublicSceneList_RowItem *> Cards(LoginPublicSceneList_ViewTable *list)
    {
        QList<LoginPublicSceneList_RowItem *> cards;
        for (QWidget *row : list->row_list())
            cards << qobject_cast<LoginPublicSceneList_RowItem *>(row);
        return cards;
    }
    // Shows the panel (its list loads from its first paint on) and waits
    // for the list's cards.
    bool ListBuilt(LoginScenePublic &panel)
    {
        panel.show();
        return WaitUntil([&] {
            return ListTableCore::running_loads() == 0 && !server->sim().requestsTo("/room/api/room/sceneList").empty()
                   && (panel.sceneList()->row_layout()->count() > 0);
        });
    }

    // Shows the panel and waits for its banner, which comes after the first paint.
    WebView *ShownBanner(LoginScenePublic &panel)
    {
        panel.show();
        WaitUntil([&] { return panel.banner() != nullptr; }, kOtherProcessBoundMs);
        return panel.banner();
    }

    // Shows the panel and waits for its banner's page: the cover lifts at its
    // load's end (the test's bound for the banner's load is long enough for
    // a loaded machine, so nothing else lifts it).
    WebView *LoadedBanner(LoginScenePublic &panel)
    {
        WebView *banner = ShownBanner(panel);
        if (!banner || !WaitUntil([&] { return !panel.loadingCover()->isVisibleTo(&panel); }, kOtherProcessBoundMs))
            return nullptr;
        return banner;
    }

    OpenedUrls opened;
};

// Records whether the panel had a banner when its cover was first painted.
class FirstPaintWatch : public QObject
{
public:
    explicit FirstPaintWatch(LoginScenePublic *panel) : m_panel(panel) { panel->loadingCover()->installEventFilter(this); }
    bool painted = false;
    bool bannerAtFirstPaint = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            bannerAtFirstPaint = m_panel->banner() != nullptr;
        }
        return false;
    }

private:
    LoginScenePublic *m_panel;
};

TEST_F(LoginScenePublicTest, TheBannerShowsOnceLoadedAndTheCardsAreTheFirstFourScenes)
{
    LoginScenePublic panel(nullptr);
    EXPECT_EQ(LoginScenePublic::BannerUrl(), Origin() + "/www/banner/for/login");
    EXPECT_EQ(panel.releaseTag()->text(), "R1.2.2");
    EXPECT_FALSE(panel.versionBadge()->isVisibleTo(&panel));
    EXPECT_TRUE(panel.loadingCover()->isVisibleTo(&panel));
    EXPECT_EQ(panel.loadingCover()->size(), QSize(820, 750));
    // No web engine before the panel has been painted once.
    EXPECT_EQ(panel.banner(), nullptr);
    FirstPaintWatch watch(&panel);
    WebView *banner = ShownBanner(panel);
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(watch.painted);
    EXPECT_FALSE(watch.bannerAtFirstPaint) << "the banner's view is made after the first paint";
    EXPECT_EQ(banner->geometry(), QRect(-5, 0, 825, 400));

    QSignalSpy loaded(banner, &WebView::loadFinished);
    // The view is there at once, under the cover, which hides it while it loads.
    EXPECT_TRUE(banner->isVisibleTo(&panel));
    if (panel.loadingCover()->isVisibleTo(&panel)) {
        EXPECT_GT(panel.children().indexOf(panel.loadingCover()), panel.children().indexOf(banner))
            << "the cover lies above the banner";
        ASSERT_TRUE(loaded.wait(kOtherProcessBoundMs));
        EXPECT_TRUE(loaded.at(0).at(0).toBool());
    }
    EXPECT_TRUE(panel.banner()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.loadingCover()->isVisibleTo(&panel));

    ASSERT_TRUE(ListBuilt(panel));
    const auto requests = server->sim().requestsTo("/room/api/room/sceneList");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].param("pageSize"), "4");
    EXPECT_EQ(requests[0].param("currentPage"), "1");
    EXPECT_EQ(requests[0].param("loginId"), "0");
    const QList<LoginPublicSceneList_RowItem *> cards = Cards(panel.sceneList());
    ASSERT_EQ(cards.size(), 4);
    const char *names[] = {"现代客厅", "北欧卧室", "新中式茶室", "工业风办公室"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cards[i]->SceneId(), i + 1);
        EXPECT_EQ(cards[i]->Title()->text(), QString::fromUtf8(names[i]));
        EXPECT_EQ(cards[i]->size(), QSize(183, 178));
    }
    // Each card fetches the first picture of its scene into the cache.
    ASSERT_TRUE(WaitUntil([&] {
        for (LoginPublicSceneList_RowItem *card : cards) {
            if (card->HasDownloader())
                return false;
        }
        return true;
    }));
    EXPECT_EQ(PictureRequests(), 4);
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(QFileInfo(CacheFile(QString("files/scenes/%1_1.png").arg(id))).isFile()) << id;
    EXPECT_EQ(server->sim().hits("/static/files/scenes/1_2.png"), 0) << "only the first picture of a scene";
    const QImage first = AsCardShows(CacheFile("files/scenes/1_1.png"));
    EXPECT_TRUE(WaitUntil([&] { return Picture(cards[0]->Picture()) == first; }));
}

TEST_F(LoginScenePublicTest, CachedPicturesShowWithoutARequest)
{
    for (int id = 1; id <= 4; ++id) {
        const QString file = CacheFile(QString("files/scenes/%1_1.png").arg(id));
        QDir().mkpath(QFileInfo(file).path());
        QImage picture(346, 276, QImage::Format_RGB32);
        picture.fill(QColor(10 * id, 100, 200));
        ASSERT_TRUE(picture.save(file));
    }
    LoginScenePublic panel(nullptr);
    ASSERT_TRUE(ListBuilt(panel));
    const QList<LoginPublicSceneList_RowItem *> cards = Cards(panel.sceneList());
    ASSERT_EQ(cards.size(), 4);
    for (LoginPublicSceneList_RowItem *card : cards) {
        EXPECT_FALSE(card->HasDownloader());
        EXPECT_TRUE(WaitUntil([&] {
            return Picture(card->Picture()).pixelColor(5, 5) == QColor(10 * card->SceneId(), 100, 200);
        })) << card->SceneId();
    }
    EXPECT_EQ(PictureRequests(), 0);
}

// A card's cached picture is read and decoded on a worker: the card has
// answered (its placeholder showing) before the picture arrives, and a card
// given another scene meanwhile never shows the earlier scene's picture.
TEST_F(LoginScenePublicTest, ACachedPictureArrivesAfterTheCardAnsweredAndOnlyForItsScene)
{
    for (int id : {1, 2}) {
        const QString file = CacheFile(QString("files/scenes/%1_1.png").arg(id));
        QDir().mkpath(QFileInfo(file).path());
        QImage picture(346, 276, QImage::Format_RGB32);
        picture.fill(QColor(10 * id, 100, 200));
        ASSERT_TRUE(picture.save(file));
    }
    const std::string origin = Origin().toStdString();
    auto json = [&](int id) {
        return R"({"id":1,"name":"a","pic":")" + origin + "/static/files/scenes/" + std::to_string(id) + R"(_1.png"})";
    };
    QWidget owner;
    LoginPublicSceneList_ViewTable table(&owner);
    const QImage waiting = AsCardShows(":images/voqvr/other/bg_item_no_pic.png");
    const QImage album = AsCardShows(kDefaultAlbumPicture);
    struct Case
    {
        const char *name;
        std::vector<std::string> items;  // given one after another while the worker is held
        QImage shown;
    } cases[] = {
        {"one scene", {json(1)}, AsCardShows(CacheFile("files/scenes/1_1.png"))},
        {"another scene next", {json(1), json(2)}, AsCardShows(CacheFile("files/scenes/2_1.png"))},
        {"a scene without a picture next", {json(1), R"({"id":1,"name":"a","pic":""})"}, album},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LoginPublicSceneList_RowItem card(&table);
        {
            transfertest::PoolHold hold;
            for (const std::string &item : c.items)
                card.SetItemData(Scene(1, "a", item), 1);
            const QImage now = Picture(card.Picture());
            EXPECT_TRUE(now == waiting || now == album) << "the placeholder while the worker is held";
        }
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_EQ(Picture(card.Picture()), c.shown);
        EXPECT_FALSE(card.HasDownloader());
    }
    EXPECT_EQ(PictureRequests(), 0);
}

TEST_F(LoginScenePublicTest, BannerLinksOpenOnlyWebAddressesOutsideTheBanner)
{
    LoginScenePublic panel(nullptr);
    WebView *banner = LoadedBanner(panel);
    ASSERT_NE(banner, nullptr);
    // The placeholder "http://#" opens nothing; a person's click on the other
    // link opens its address.
    ASSERT_TRUE(PersonClicks(banner, "a.more"));
    ASSERT_TRUE(PersonClicks(banner, "a.site"));
    ASSERT_TRUE(WaitUntil([&] { return !opened.urls.isEmpty(); }, kOtherProcessBoundMs));
    EXPECT_EQ(opened.urls, (QList<QUrl>{QUrl("https://www.example.com/voqvr/")}));
    EXPECT_EQ(panel.banner()->url(), QUrl(LoginScenePublic::BannerUrl())) << "the banner keeps its page";

    for (const char *link : {"file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/x", "http:///nohost"})
        panel.Slot_OpenNewUrl(QUrl(link));
    panel.Slot_OpenNewUrl(QUrl("http://example.com/news"));
    EXPECT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls.last(), QUrl("http://example.com/news"));
}

// The banner is the server's page: its script clicking its own links (in the
// page and in a frame of it, at its load, every 500 ms after and at each
// press) opens nothing; each of a person's clicks on a link opens that link's
// address, once, never the page's own.
TEST_F(LoginScenePublicTest, ABannerThatClicksItsOwnLinksOpensNothingAndAPersonsClickItsOneAddress)
{
    sim::serveClickingLoginBanner(server->sim());
    LoginScenePublic panel(nullptr);
    panel.show();
    // Heard from the banner's first page on: its clicks come as it loads.
    QList<QUrl> refused;
    QObject context;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!panel.banner())
                return false;
            auto *page = qobject_cast<DelegatingWebPage *>(PageOf(panel.banner()));
            if (page)
                QObject::connect(page, &DelegatingWebPage::linkRefused, &context,
                                 [&](const QUrl &url) { refused << url; });
            return page != nullptr;
        },
        kOtherProcessBoundMs));
    WebView *banner = panel.banner();
    const auto told = [&](const char *frame) {
        for (const auto &r : server->sim().requestsTo("/www/banner/for/login/clicked")) {
            if (r.param("frame") == frame)
                return r.param("n") == std::to_string(sim::kClickingBannerLinks / 2);
        }
        return false;
    };
    ASSERT_TRUE(WaitUntil([&] { return told("main") && told("inner"); }, kOtherProcessBoundMs)) << [&] {
        std::string all;
        for (const auto &r : server->sim().requests())
            all += r.target + "\n";
        return all + std::to_string(refused.size());
    }();
    // Every link it clicked came to the page, and was dropped there; so do
    // the ones it goes on clicking.
    ASSERT_TRUE(WaitUntil([&] { return refused.size() > sim::kClickingBannerLinks; }, kOtherProcessBoundMs))
        << refused.size();
    EXPECT_TRUE(opened.urls.isEmpty()) << opened.urls.first().toString().toStdString();

    ASSERT_TRUE(WaitUntil([&] { return !panel.loadingCover()->isVisibleTo(&panel); }, kOtherProcessBoundMs));
    const QUrl site("https://www.example.com/voqvr/");
    const int clicks = 5;
    for (int i = 1; i <= clicks; ++i) {
        ASSERT_TRUE(PersonClicks(banner, "a.site"));
        ASSERT_TRUE(WaitUntil([&] { return opened.urls.size() >= i; }, kOtherProcessBoundMs)) << i;
    }
    EXPECT_EQ(opened.urls.size(), clicks);
    for (const QUrl &url : opened.urls)
        EXPECT_EQ(url.toString().toStdString(), site.toString().toStdString()) << "the page's own address opened";
    // The last press is spent: the page's own click of the same link right
    // after it is dropped.
    RunScript(banner, "document.querySelector('a.site').click();");
    ASSERT_TRUE(WaitUntil([&] { return refused.contains(site); }, kOtherProcessBoundMs));
    EXPECT_EQ(opened.urls.size(), clicks);
    for (const QUrl &url : refused) {
        EXPECT_TRUE(url == site || url.path().startsWith("/clicked/")) << url.toString().toStdString();
    }
    EXPECT_EQ(banner->url(), QUrl(LoginScenePublic::BannerUrl())) << "the banner keeps its page";
}

// A small banner program of the test's (a shell script), started with the
// banner's arguments: it notes its start and its end in the folder and says
// "started", then waits for the file "go" there before it says "loaded 1"
// (written at once unless `held`), and reads its input to its end. One that
// `refuses` says first that the web engine cannot start there.
QString FakeBannerProgram(const QTemporaryDir &dir, bool held, bool refuses = false)
{
    const QString path = dir.filePath(held ? "held-banner" : "banner");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return QString();
    const QString folder = dir.path();
    script.write(("#!/bin/sh\n"
                  "echo $$ >> '" + folder + "/starts'\n" +
                  QString(refuses ? "printf 'refused running%%20as%%20root\\n'\n" : "") +
                  "printf 'started\\n'\n"
                  "while [ ! -f '" + folder + "/go' ]; do sleep 0.05; done\n"
                  "printf 'loaded 1\\n'\n"
                  "cat > /dev/null\n"
                  "{ echo $$ >> '" + folder + "/ends'; } 2> /dev/null\n")
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    if (!held)
        QFile(dir.filePath("go")).open(QIODevice::WriteOnly);
    return path;
}

QStringList Lines(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// A banner whose page has not loaded within its bound (its program hangs, the
// server is slow) is still loading, not failed: no failure text, its cover
// draws back to the banner's own place and the cards show below it; a page
// that loads after all lifts it. A banner that cannot start says so there.
TEST_F(LoginScenePublicTest, ABannerStillLoadingPastItsBoundKeepsItsCoverInItsPlaceAndTheCardsShow)
{
    const struct
    {
        const char *what;
        bool apart;
        bool refuses;
    } rows[] = {
        {"the banner's own program has not said its page loaded", true, false},
        {"the server has not answered the banner in this program's engine", false, false},
        {"the banner's own program says the web engine cannot start there", true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // Whatever happens, the held program may go on and end.
        const std::shared_ptr<void> letGo(nullptr,
                                          [&](void *) { QFile(dir.filePath("go")).open(QIODevice::WriteOnly); });
        server->sim().clearFaults();
        // ListBuilt waits for this panel's own request.
        server->sim().clearRequests();
        // Held until the test lets it go ("go" for the program; the server's
        // answer for the banner in this program's engine).
        sim::holdLoginBanner(server->sim(), !row.apart);
        const std::shared_ptr<void> answer(nullptr, [&](void *) { sim::holdLoginBanner(server->sim(), false); });
        LoginScenePublic panel(nullptr);
        panel.setBannerLoadBound(50);
        if (row.apart)
            panel.setBannerProgram(FakeBannerProgram(dir, !row.refuses, row.refuses));
        ASSERT_TRUE(ListBuilt(panel));
        // The banner failed, or (still loading) its bound has passed. A
        // refusal may come after the bound: its row waits for the notice.
        ASSERT_TRUE(WaitUntil(
            [&] {
                if (row.refuses)
                    return panel.bannerNotice() != nullptr;
                return panel.loadingCover()->geometry() != QRect(0, 0, 820, 750)
                       || panel.loadingCover()->isHidden();
            },
            kOtherProcessBoundMs));
        const QList<LoginPublicSceneList_RowItem *> cards = Cards(panel.sceneList());
        ASSERT_EQ(cards.size(), 4);
        // The list shows its cards in turns.
        EXPECT_TRUE(WaitUntil([&] {
            for (LoginPublicSceneList_RowItem *card : cards) {
                if (!card->isVisibleTo(&panel))
                    return false;
            }
            return true;
        }));
        EXPECT_TRUE(panel.headerPicture()->isVisibleTo(&panel));
        if (row.refuses) {
            // A failure: its text in the banner's place, and no cover.
            ASSERT_NE(panel.bannerNotice(), nullptr);
            EXPECT_TRUE(panel.bannerNotice()->isVisibleTo(&panel));
            EXPECT_EQ(panel.bannerNotice()->text(), QString("网页组件未能载入，无法显示网页"));
            EXPECT_EQ(panel.bannerNotice()->geometry(), QRect(0, 0, 820, 400));
            EXPECT_FALSE(panel.loadingCover()->isVisibleTo(&panel));
            continue;
        }
        EXPECT_EQ(panel.bannerNotice(), nullptr) << "no failure text for a banner still loading";
        EXPECT_TRUE(panel.loadingCover()->isVisibleTo(&panel));
        EXPECT_EQ(panel.loadingCover()->geometry(), QRect(0, 0, 820, 400)) << "the banner's own place";
        for (LoginPublicSceneList_RowItem *card : cards) {
            const QRect at(card->mapTo(&panel, QPoint(0, 0)), card->size());
            EXPECT_FALSE(at.intersects(panel.loadingCover()->geometry())) << "the cover leaves the cards";
        }
        if (row.apart) {
            EXPECT_TRUE(panel.bannerProgram() && panel.bannerProgram()->Running()) << "it is not ended for it";
        } else {
            ASSERT_TRUE(WaitUntil([&] { return panel.banner() != nullptr; }, kOtherProcessBoundMs));
            EXPECT_GT(panel.children().indexOf(panel.loadingCover()), panel.children().indexOf(panel.banner()))
                << "the cover lies above the view";
        }

        // Its page loads after all: the banner takes its place.
        sim::holdLoginBanner(server->sim(), false);
        QFile(dir.filePath("go")).open(QIODevice::WriteOnly);
        ASSERT_TRUE(WaitUntil([&] { return !panel.loadingCover()->isVisibleTo(&panel); }, kOtherProcessBoundMs));
        EXPECT_EQ(panel.bannerNotice(), nullptr);
        if (!row.apart) {
            EXPECT_TRUE(panel.banner()->isVisibleTo(&panel));
        }
    }
}

// The banner runs only while the panel is shown: hidden (the sign-in hides
// the login window) it ends, its program too; shown again (a log-out) it
// starts anew under the cover.
TEST_F(LoginScenePublicTest, TheBannerEndsWhenThePanelIsHiddenAndStartsAgainWhenItShows)
{
    for (const bool apart : {true, false}) {
        SCOPED_TRACE(apart ? "its own program" : "this program's engine");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        LoginScenePublic panel(nullptr);
        if (apart)
            panel.setBannerProgram(FakeBannerProgram(dir, false));
        const auto running = [&] {
            return apart ? panel.bannerProgram() != nullptr && panel.bannerProgram()->Running()
                         : panel.banner() != nullptr;
        };
        const auto pageLoaded = [&] { return running() && !panel.loadingCover()->isVisibleTo(&panel); };
        panel.show();
        ASSERT_TRUE(WaitUntil(pageLoaded, kOtherProcessBoundMs));
        // The list's one request reaches the server (on a loaded machine, well
        // after a quick banner's page).
        ASSERT_TRUE(WaitUntil([&] { return server->sim().requestsTo("/room/api/room/sceneList").size() == 1; },
                              kOtherProcessBoundMs));
        const qint64 first = apart ? panel.bannerProgram()->Pid() : 0;

        panel.hide();
        EXPECT_FALSE(running());
        EXPECT_EQ(panel.bannerProgram(), nullptr);
        EXPECT_EQ(panel.banner(), nullptr);
        if (apart) {
            ASSERT_TRUE(WaitUntil([&] { return Lines(dir.filePath("ends")).size() == 1; }, kOtherProcessBoundMs));
            EXPECT_EQ(Lines(dir.filePath("ends")), QStringList{QString::number(first)});
            EXPECT_TRUE(WaitUntil([&] { return ::kill(pid_t(first), 0) != 0; }, kOtherProcessBoundMs)) << "reaped";
        }
        // Hidden, it stays ended.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_FALSE(running());

        panel.show();
        EXPECT_TRUE(panel.loadingCover()->isVisibleTo(&panel)) << "the cover again while it loads";
        ASSERT_TRUE(WaitUntil(pageLoaded, kOtherProcessBoundMs));
        if (apart) {
            EXPECT_NE(panel.bannerProgram()->Pid(), first);
            EXPECT_EQ(Lines(dir.filePath("starts")).size(), 2);
        }
        // A load asked again at the showing would be under way until its
        // answer, whose request the server has by then.
        ASSERT_TRUE(WaitUntil([] { return ListTableCore::running_loads() == 0; }, kOtherProcessBoundMs));
        EXPECT_EQ(server->sim().requestsTo("/room/api/room/sceneList").size(), 1u) << "the list was not asked again";
        server->sim().clearRequests();
    }
}

TEST_F(LoginScenePublicTest, AFailedBannerStillTakesTheCoverAway)
{
    server->sim().addFault("/www/banner/for/login", BodyFault("<html>down</html>", 500));
    LoginScenePublic panel(nullptr);
    WebView *banner = ShownBanner(panel);
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !panel.loadingCover()->isVisibleTo(&panel); }, kOtherProcessBoundMs));
    EXPECT_TRUE(banner->isVisibleTo(&panel));
    panel.Slot_loadFinished(false);
    EXPECT_FALSE(panel.loadingCover()->isVisibleTo(&panel));
}

// The list lies under the cover until the banner lifts it: it is asked for
// only once the window was painted, so a quick answer never has the cards
// built before the first paint.
TEST_F(LoginScenePublicTest, TheListIsAskedForOnlyAfterTheFirstPaint)
{
    LoginScenePublic panel(nullptr);
    FirstPaintWatch watch(&panel);
    QTest::qWait(300);
    EXPECT_TRUE(server->sim().requestsTo("/room/api/room/sceneList").empty());
    EXPECT_EQ(ListTableCore::running_loads(), 0);
    ASSERT_TRUE(ListBuilt(panel));
    EXPECT_TRUE(watch.painted);
    EXPECT_EQ(server->sim().requestsTo("/room/api/room/sceneList").size(), 1u);
    EXPECT_EQ(Cards(panel.sceneList()).size(), 4);
}

TEST_F(LoginScenePublicTest, RepliesOfAnySizeOrShape)
{
    Json::Value six;
    six["success"] = true;
    for (int i = 1; i <= 6; ++i) {
        Json::Value scene;
        scene["id"] = 100 + i;
        scene["name"] = "scene " + std::to_string(i);
        scene["pic"] = "";
        six["result"].append(scene);
    }
    struct Case
    {
        sim::Fault fault;
        int cards;
    } cases[] = {
        {BodyFault(ThisJsonCommon::Compact(six)), 4},
        {BodyFault(R"({"success":true,"result":[],"pagination":{"totalPage":0}})"), 0},
        {NotJsonFault(), 0},
        {BodyFault(R"({"success":false,"errMsg":"busy"})"), 0},
    };
    for (const Case &c : cases) {
        server->sim().clearFaults();
        server->sim().clearRequests();
        server->sim().addFault("/room/api/room/sceneList", c.fault);
        LoginScenePublic panel(nullptr);
        QSignalSpy empty(panel.sceneList(), &VRSceneListViewBase_ViewTable::signals_no_result);
        panel.show();
        ASSERT_TRUE(WaitUntil([&] { return ListTableCore::running_loads() == 0 && empty.count() == 1; }));
        const QList<LoginPublicSceneList_RowItem *> cards = Cards(panel.sceneList());
        EXPECT_EQ(cards.size(), c.cards) << c.fault.body;
        EXPECT_EQ(empty.at(0).at(0).toBool(), c.cards == 0);
        if (c.cards == 4)
            EXPECT_EQ(cards.last()->SceneId(), 104) << "the first four in key order";
        else
            EXPECT_GE(panel.sceneList()->row_layout()->indexOf(panel.sceneList()->filler_widget()), 0)
                << "the list base's plain placeholder";
    }
}

TEST_F(LoginScenePublicTest, ACardShowsTheFirstPictureOrItsPlaceholders)
{
    QWidget owner;
    LoginPublicSceneList_ViewTable table(&owner);
    const QImage album = AsCardShows(kDefaultAlbumPicture);
    const QImage waiting = AsCardShows(":images/voqvr/other/bg_item_no_pic.png");
    const QString origin = Origin();
    const std::string first = (origin + "/static/files/scenes/2_1.png").toStdString();
    const std::string second = (origin + "/static/files/scenes/3_1.png").toStdString();
    struct Case
    {
        std::string json;
        QImage shown;  // null: nothing shown
        bool fetches;
    } cases[] = {
        {R"({"id":1,"name":"a"})", album, false},
        {R"({"id":1,"name":"a","pic":""})", album, false},
        {R"({"id":1,"name":"a","pic":")" + first + "," + second + R"("})", waiting, true},
        {R"({"id":1,"name":"a","pic":")" + (origin + "/static/../../../x.png").toStdString() + R"("})", waiting,
         false},
        {"{not json", QImage(), false},
    };
    for (const Case &c : cases) {
        LoginPublicSceneList_RowItem card(&table);
        const auto before = server->sim().hits("/static/files/scenes/2_1.png");
        card.SetItemData(Scene(1, "a", c.json), 1);
        EXPECT_EQ(Picture(card.Picture()), c.shown) << c.json;
        // Whether the cache holds it, the worker that reads it finds out.
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_EQ(card.HasDownloader() || server->sim().hits("/static/files/scenes/2_1.png") > before, c.fetches)
            << c.json;
        if (c.fetches) {
            ASSERT_TRUE(WaitUntil([&] { return !card.HasDownloader(); }));
            const QImage fetched = AsCardShows(CacheFile("files/scenes/2_1.png"));
            EXPECT_TRUE(WaitUntil([&] { return Picture(card.Picture()) == fetched; }));
        }
    }
    EXPECT_EQ(server->sim().hits("/static/files/scenes/3_1.png"), 0);
    EXPECT_FALSE(QFileInfo(home.path() + "/x.png").exists());

    // Titles: 22 width units, a Chinese character counting two.
    const QString longName = QString::fromUtf8("轻奢餐厅与开放式厨房一体化设计");
    LoginPublicSceneList_RowItem card(&table);
    card.SetItemData(Scene(5, longName, "{}"), 5);
    EXPECT_EQ(card.Title()->text(), ThisStringCommon::ElideText(longName, 22));
    EXPECT_TRUE(card.Title()->text().endsWith("..."));
    EXPECT_EQ(card.Picture()->cursor().shape(), Qt::ArrowCursor);
}

} // namespace

#include "LoginScenePublicTest.moc"
