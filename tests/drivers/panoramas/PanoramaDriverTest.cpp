// The panorama driver against the stand-in's panorama service: the query
// and its signature, the list, rename and delete, the profile at logout,
// and the hidden web view that signs in on the service's login page.
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "platform-sim/SessionState.h"
#include "shell/UiDriverManager.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"
#include "support/SimFaults.h"
#include "support/WebPageScript.h"
#include "widgets/kit/web/WebLoginPage.h"
#include "widgets/kit/web/WebView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkCookie>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QTimer>
#include <QUrl>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Drives the panorama driver against the simulated server and checks both ends: what the driver
// returns and what the server's request log holds. List tests write the filter on the driver's
// blackboard first, and ApiGetMy360List turns it into a signed query. Web view tests begin with
// LoadInWebView, which brings the view and its profile into being; since pages load
// asynchronously, they wait on signal_load_ok, the view's address or the page's content before
// they judge. The driver is a singleton shared with the rest of the process, so SetUp signs in as
// demo, account 1001, before a test uses it.
class PanoramaDriverTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
        driver = MMSCMibSingleton<VOQvr_360Pano_DataDriver>::instance();
        // Empties the request log after the sign-in, so that what a test finds there comes from
        // its own calls.
        server->sim().clearRequests();
    }

    std::string LastTarget()
    {
        // Works on a copy of the log. The empty case is handled apart because back() on an empty
        // container is undefined.
        const auto requests = server->sim().requests();
        return requests.empty() ? std::string() : requests.back().target;
    }

    // The list's filter as the page writes it on the driver's blackboard.
    void SetFilter(const QString &state, const QString &keywords)
    {
        driver->SetText(VOQvr_360Pano_DataDriver::kListGroup, "state", state);
        driver->SetText(VOQvr_360Pano_DataDriver::kListGroup, "keywords", keywords);
    }

    std::vector<std::string> HeldNames()
    {
        // Reads the names back through the driver with an empty filter and a page of 50, so the
        // result shows the server's state and not the filter a test set before. QMap iterates in
        // key order, so the names keep the order of the list.
        std::vector<std::string> names;
        QMap<int, ListItemDataModel> rows;
        int pages = 0;
        SetFilter("", "");
        // EXPECT and not ASSERT: a fatal assertion returns without a value and does not compile in
        // a function that returns one.
        EXPECT_TRUE(driver->ApiGetMy360List(rows, pages, 1, 50));
        for (const ListItemDataModel &row : rows)
            names.push_back(row.Get_Name().toStdString());
        return names;
    }

    VOQvr_360Pano_DataDriver *driver = nullptr;
};

TEST_F(PanoramaDriverTest, ParametersGoInKeyOrderEncodedAndSigned)
{
    // The first row is written as type, pageSize, pageIndex, name and comes out sorted by key.
    // Empty values drop out: the second row keeps just pageIndex=3. In the third, &, = and # would
    // split or cut the query if sent raw, so they become %26, %3D and %23, and the blank becomes
    // %20 rather than a plus sign.
    const struct
    {
        StringMap params;
        const char *query;
    } rows[] = {
        {{{"type", "2"}, {"pageSize", "8"}, {"pageIndex", "1"}, {"name", "客厅"}},
         "name=%E5%AE%A2%E5%8E%85&pageIndex=1&pageSize=8&type=2"},
        {{{"pageIndex", "3"}, {"name", ""}, {"type", ""}}, "pageIndex=3"},
        {{{"id", "7"}, {"name", "A&B=C#1 x"}}, "id=7&name=A%26B%3DC%231%20x"},
        {{}, ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(VOQvr_360Pano_DataDriver::QueryText(row.params).toStdString(), row.query);

    // The time in seconds is part of the signature, so it is fixed to make the token predictable:
    // the MD5 of id, account and time joined by hyphens, here "1001-demo-1700000000".
    driver->SetClock([] { return qint64(1700000000); });
    const QString token = ThisStringCommon::Md5HexOfUtf8("1001-demo-1700000000");
    EXPECT_EQ(driver->AppendAccessToken(), "&UI=1001&TS=1700000000&access_token=" + token);
    // The same second gives the same signature.
    EXPECT_EQ(driver->AppendAccessToken(), driver->AppendAccessToken());
}

TEST_F(PanoramaDriverTest, TheListFollowsThePagesFilter)
{
    driver->SetClock([] { return qint64(1700000001); });
    SetFilter("2", "漫游");
    QMap<int, ListItemDataModel> rows;
    // Starts at -1, a value no page count has, so the later check for 1 proves that the call wrote
    // it.
    int pages = -1;
    ASSERT_TRUE(driver->ApiGetMy360List(rows, pages, 1, 8));
    // The blackboard's state "2" arrives as type and its keywords as name. The three signature
    // fields follow the sorted parameters as a block; they are not sorted in among them.
    EXPECT_EQ(LastTarget(), "/pano360/pano/query?name=%E6%BC%AB%E6%B8%B8&pageIndex=1&pageSize=8&type=2"
                            "&UI=1001&TS=1700000001&access_token="
                                + ThisStringCommon::Md5HexOfUtf8("1001-demo-1700000001").toStdString());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.firstKey(), 0);
    EXPECT_EQ(rows[0].Get_Name(), "样板间漫游");
    EXPECT_EQ(rows[0].GetValue()["type"].asInt(), 2);
    EXPECT_EQ(pages, 1);

    // A state that is no number above 0 sends no type; rows are keyed in order.
    for (const char *state : {"0", "x", ""}) {
        SetFilter(state, "");
        // Without a filter the demo account has three panoramas, so a page size of 2 gives two
        // pages and the keys 0 and 1. The single row left from the filtered read is replaced.
        ASSERT_TRUE(driver->ApiGetMy360List(rows, pages, 1, 2)) << state;
        EXPECT_EQ(LastTarget().find("type="), std::string::npos) << state;
        EXPECT_EQ(rows.keys(), (QList<int>{0, 1})) << state;
        EXPECT_EQ(pages, 2) << state;
    }
}

// A good read first fills three rows and one page. Each faulty reply must then return false and
// leave both as they were, so a caller can go on showing the old list.
TEST_F(PanoramaDriverTest, RepliesThatAreNoSuccessLeaveTheRowsAlone)
{
    QMap<int, ListItemDataModel> rows;
    int pages = 0;
    ASSERT_TRUE(driver->ApiGetMy360List(rows, pages, 1, 8));
    ASSERT_EQ(rows.size(), 3);
    const struct
    {
        // The bodies written out here carry totalPage 9, so a page count taken over before the
        // reply has been checked in full would show against the held 1. The last one fails on a
        // field inside a row, after the outer checks have passed.
        const char *label;
        sim::Fault fault;
    } faults[] = {
        {"success false", BodyFault(R"({"success":false,"totalPage":9,"data":[]})")},
        {"success missing", BodyFault(R"({"totalPage":9,"data":[]})")},
        {"not JSON", NotJsonFault()},
        {"data not a list", BodyFault(R"({"success":true,"totalPage":9,"data":{"id":1}})")},
        {"name not text", BodyFault(R"({"success":true,"totalPage":9,"data":[{"id":1,"name":5}]})")},
    };
    for (const auto &f : faults) {
        server->sim().addFault("/pano360/pano/query", f.fault);
        EXPECT_FALSE(driver->ApiGetMy360List(rows, pages, 1, 8)) << f.label;
        EXPECT_EQ(rows.size(), 3) << f.label;
        EXPECT_EQ(pages, 1) << f.label;
    }
    // An empty page empties the rows.
    server->sim().addFault("/pano360/pano/query", BodyFault(R"({"success":true,"totalPage":0,"data":[]})"));
    // Success with no rows is a valid answer, told apart from a failure by the true result; here
    // the old rows and count have to go.
    EXPECT_TRUE(driver->ApiGetMy360List(rows, pages, 1, 8));
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(pages, 0);
    // A request the service does not sign in is refused.
    MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
    EXPECT_FALSE(driver->ApiGetMy360List(rows, pages, 1, 8));
}

TEST_F(PanoramaDriverTest, ARenameArrivesWholeAndADeleteRemoves)
{
    QMap<int, ListItemDataModel> rows;
    int pages = 0;
    ASSERT_TRUE(driver->ApiGetMy360List(rows, pages, 1, 8));
    // The ids are taken from the list just read, as the server gives them out; row 0 is renamed
    // and row 1 deleted.
    const QString first = QString::number(rows[0].Get_Id());
    const QString second = QString::number(rows[1].Get_Id());
    // Sent unencoded, this name would end at the first &, and the server would hold "A". HeldNames
    // reads it back from the server to show that it came through whole.
    EXPECT_TRUE(driver->ApiRename360Pano(first, "A&B=C#1"));
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"A&B=C#1", "卧室全景", "样板间漫游"}));
    EXPECT_TRUE(driver->ApiDelete360Pano(second));
    EXPECT_EQ(HeldNames(), (std::vector<std::string>{"A&B=C#1", "样板间漫游"}));
    // The id is gone after the first delete, so repeating it reports false, as does renaming an id
    // the server does not hold.
    EXPECT_FALSE(driver->ApiDelete360Pano(second));
    EXPECT_FALSE(driver->ApiRename360Pano("999", "x"));
}

// The cookies a page of the service sees, after loading that page afresh.
QString CookiesSeen(VOQvr_360Pano_DataDriver *driver, const QUrl &page)
{
    // The load must have ended before the script runs, or it would read the page before. A failed
    // load returns a marker text, because an empty result already means a page without cookies,
    // which is what the logout test expects at its end.
    driver->GetWebView()->load(page);
    if (!WaitForLoad(driver->GetWebView()))
        return "(no page)";
    return RunScript(driver->GetWebView(), "document.cookie").toString();
}

TEST_F(PanoramaDriverTest, LogoutStartsAnEmptyProfile)
{
    // No engine until the web road is taken.
    EXPECT_EQ(driver->GetWebView(), nullptr);
    EXPECT_EQ(driver->GetProfile(), nullptr);
    ASSERT_TRUE(driver->LoadInWebView(0, {{"pageIndex", "1"}}));
    ASSERT_NE(driver->GetWebView(), nullptr);
    // QPointer turns null when the profile is destroyed, so the test can watch for its end without
    // touching freed memory.
    const QPointer<QWebEngineProfile> before(qobject_cast<QWebEngineProfile *>(driver->GetProfile()));
    ASSERT_FALSE(before.isNull());
    // An off-the-record profile keeps its cookies in memory, so they end with the profile and a
    // new one starts with none.
    EXPECT_TRUE(before->isOffTheRecord());

    // A page of the service: its answer to a query.
    const QUrl page(driver->GetBaseAddress() + "query?pageIndex=1");
    QNetworkCookie cookie("panosession", "1001");
    // The path "/" makes the cookie valid for the whole host, whichever path the page has.
    cookie.setPath("/");
    before->cookieStore()->setCookie(cookie, page);
    // The cookie is set asynchronously in another process, so the page is loaded again on each
    // poll until the cookie shows.
    ASSERT_TRUE(WaitUntil([&] { return CookiesSeen(driver, page) == "panosession=1001"; }, kOtherProcessBoundMs));

    emit MMSCMibSingleton<UiDriverManager>::instance()->signal_LogOut();
    ASSERT_TRUE(WaitUntil([&] { return before.isNull(); }));
    ASSERT_NE(driver->GetProfile(), nullptr);
    // A page is bound to its profile when it is built, so this equality shows that logout gave the
    // view a new page as well as a new profile.
    EXPECT_EQ(PageOf(driver->GetWebView())->profile(), driver->GetProfile());
    EXPECT_EQ(CookiesSeen(driver, page), QString());
}

TEST_F(PanoramaDriverTest, TheWebViewSignsInEvenWithQuotesInThePassword)
{
    // An account whose password would end a script's string literal.
    {
        // The account goes into state that the server reads too, hence its lock. The inner block
        // releases the lock before SignIn talks to the server.
        std::lock_guard<std::recursive_mutex> guard(server->sim().lock());
        sim::SimAccount quoted;
        quoted.account = "quoted";
        quoted.password = R"(it's "x"</script>\)";
        quoted.name = "quoted";
        quoted.nickname = "quoted";
        server->sim().area<sim::SessionState>().addAccount(quoted);
    }
    ASSERT_NO_FATAL_FAILURE(SignIn("quoted", R"(it's "x"</script>\)"));
    const QStringList scripts = VOQvr_360Pano_DataDriver::LoginScripts("quoted", R"(it's "x"</script>\)");
    EXPECT_EQ(scripts.at(1), "document.getElementsByClassName('login-common login-pwd').item(0).value="
                             R"("it's \"x\"\u003c/script>\\")");
    QObject guard;
    bool loaded = false;
    // The guard object ends the connection when the test ends. Without it the driver, which
    // outlives the test, would go on calling a lambda that refers to dead local variables.
    QObject::connect(driver, &VOQvr_360Pano_DataDriver::signal_load_ok, &guard, [&] { loaded = true; });
    ASSERT_TRUE(driver->LoadInWebView(0, {{"pageIndex", "1"}, {"pageSize", "8"}}));
    EXPECT_TRUE(driver->GetPageText().startsWith(driver->GetLoginAddress()));
    ASSERT_TRUE(WaitUntil([&] { return loaded; }));
    // Signed in and sent on to the list (of this account: empty).
    EXPECT_TRUE(driver->GetPageText().contains("\"success\":true")) << driver->GetPageText().toStdString();
    // The login page and the list are both loaded on the way, yet the form is posted once.
    EXPECT_EQ(server->sim().requestsTo("/panologin/login").size(), 1u);
}

TEST_F(PanoramaDriverTest, ALoadAnswerBeforeTheLoginFormIsThereLeavesTheSignInToTheFormsOwnLoad)
{
    // The login page arrives slowly, its form last: while it comes, the view
    // already names the login page. A "loaded" then (the page before ending
    // late) must neither use the sign-in up nor be taken for the answer.
    const std::string origin = server->origin();
    sim::Fault slow;
    slow.kind = sim::Fault::Kind::Trickle;
    slow.delayMs = 15;
    slow.contentType = "text/html; charset=utf-8";
    // The 2048 dots push the form to the end of the slow body, which widens the time in which the
    // address is right and the form is missing. The page brings its own small $ whose two
    // functions return the object, so calls can be chained without loading a library.
    slow.body = "<html><head><script>function $(s){var e=document.querySelector(s);return{removeAttr:function(a){"
                "e.removeAttribute(a);return this;},submit:function(){e.submit();return this;}};}</script></head>"
                "<body><p>" + std::string(2048, '.') + "</p><form class='login-form' method='post' action='"
                + origin + "/panologin/login'><input class='login-common login-name' name='name'>"
                "<input class='login-common login-pwd' name='pwd'><input type='hidden' name='redirectURL' value='"
                + origin + "/pano360/pano/query?pageIndex=1'><button class='login-submit' disabled>x</button>"
                "</form></body></html>";
    server->sim().addFault("/panologin/", slow);
    QObject guard;
    int loaded = 0;
    QObject::connect(driver, &VOQvr_360Pano_DataDriver::signal_load_ok, &guard, [&] { ++loaded; });
    ASSERT_TRUE(driver->LoadInWebView(0, {{"pageIndex", "1"}}));
    ASSERT_TRUE(WaitUntil([&] {
        return WebLoginPage::IsUnder(driver->GetWebView()->url(), QUrl(QString::fromStdString(HOST_PANO_LOGIN)));
    }));
    // The slot is called by hand at the moment the address first lies under the login page, so the
    // case does not depend on the engine's own timing.
    driver->Slot_qweb_data_LoadFinished(true);
    ASSERT_TRUE(WaitUntil([&] { return loaded > 0; }));
    // The answer is the service's reply after the sign-in, not the login page.
    EXPECT_TRUE(driver->GetPageText().startsWith("{\"success\"")) << driver->GetPageText().toStdString();
    const auto posts = server->sim().requestsTo("/panologin/login");
    // Exactly one post means that the early call neither used the sign-in up nor caused a second
    // one. It is asserted because posts[0] is read next.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].param("name"), "demo");
    EXPECT_EQ(posts[0].param("pwd"), "demo123");
}

TEST_F(PanoramaDriverTest, AForeignPageGetsNoAccountOrPassword)
{
    // A page elsewhere with the same form: landing there is the answer, and
    // nothing is filled in or sent.
    const QString origin = QString::fromStdString(server->origin());
    // The form has the login page's class names and posts to the real login path, so a wrong
    // fill-in would show in the field and a wrong submit in the server's log.
    const QString foreign =
        "<html><head><script>function $(s){var e=document.querySelector(s);return{removeAttr:function(a){"
        "e.removeAttribute(a);return this;},submit:function(){e.submit();return this;}};}</script></head><body>"
        "<form class='login-form' method='post' action='" + origin + "/panologin/login'>"
        "<input class='login-common login-name' name='name'><input class='login-common login-pwd' name='pwd'>"
        "<button class='login-submit' disabled>x</button></form><p>foreign page</p></body></html>";
    QObject guard;
    int loaded = 0;
    QObject::connect(driver, &VOQvr_360Pano_DataDriver::signal_load_ok, &guard, [&] { ++loaded; });
    ASSERT_TRUE(driver->LoadInWebView(0, {{"pageIndex", "1"}}));
    // The second argument is the address the view reports for this text. Names under .invalid are
    // reserved and do not resolve, so the content can come from nowhere but the string.
    driver->GetWebView()->setHtml(foreign, QUrl("http://foreign.invalid/panologin/"));
    ASSERT_TRUE(WaitUntil([&] { return driver->GetPageText().contains("foreign page"); }));
    EXPECT_EQ(RunScript(driver->GetWebView(), "document.getElementsByClassName('login-common login-pwd').item(0).value")
                  .toString(),
              QString());
    // Lets slots that are already queued run before the log is checked for a post.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server->sim().requestsTo("/panologin/login").empty());
    // At least one and not exactly one: the load begun by LoadInWebView may also report its end
    // before setHtml replaces it.
    EXPECT_GE(loaded, 1);
}

} // namespace
