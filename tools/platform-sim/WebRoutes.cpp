#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimRoles.h"
#include "platform-sim/WebState.h"

#include <string>

// The product web site's pages that the client shows in its own web views:
// the login window's banner ("banner/for/login"), 825 x 400, with a
// placeholder link ("http://#") and a link to an outside site; served as a
// page that clicks links of its own too (WebState::clickingBanner).
namespace sim {

namespace {

const char *const kLoginBanner = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>VOQVR</title>
<style>
html, body { margin: 0; padding: 0; width: 825px; height: 400px; overflow: hidden;
             font-family: "WenQuanYi Micro Hei", sans-serif; }
.banner { position: relative; width: 825px; height: 400px; color: #fff; background: #14acd5;
          background: -webkit-linear-gradient(-45deg, #1ab4dc 0%, #0d86b0 55%, #07607f 100%);
          background: linear-gradient(135deg, #1ab4dc 0%, #0d86b0 55%, #07607f 100%); }
h1 { position: absolute; left: 62px; top: 86px; margin: 0; font-size: 40px; letter-spacing: 2px; }
.lead { position: absolute; left: 64px; top: 152px; margin: 0; font-size: 18px; color: #dff4fb; }
a.button { position: absolute; top: 230px; width: 140px; height: 40px; line-height: 40px; text-align: center;
           border-radius: 20px; text-decoration: none; font-size: 16px; }
a.more { left: 62px; background: #fff; color: #0b7fa8; }
a.site { left: 230px; border: 1px solid #fff; height: 38px; line-height: 38px; color: #fff; }
.room { position: absolute; right: 70px; top: 70px; width: 230px; height: 230px; }
.wall { position: absolute; left: 0; top: 0; width: 230px; height: 150px; background: rgba(255,255,255,0.16); }
.floor { position: absolute; left: 0; top: 150px; width: 230px; height: 80px; background: rgba(255,255,255,0.28); }
.window { position: absolute; left: 30px; top: 30px; width: 70px; height: 60px; border: 3px solid #fff;
          background: rgba(191,227,242,0.6); }
.sofa { position: absolute; left: 120px; top: 110px; width: 90px; height: 50px; background: #ffb35c;
        border-radius: 6px 6px 0 0; }
</style></head>
<body><div class="banner">
<h1>沉浸式 VR 场景库</h1>
<p class="lead">上千套精装样板间，一键下载，即刻漫游</p>
<a class="button more" href="http://#">了解更多</a>
<a class="button site" href="https://www.example.com/voqvr/">访问官网</a>
<div class="room"><div class="wall"></div><div class="floor"></div><div class="window"></div><div class="sofa"></div></div>
</div>)";

const char *const kLoginBannerEnd = "</body></html>\n";

// The links a clicking banner's script clicks in one of its frames ("main"
// or "inner"), hidden, and its function clickLinks(), which clicks each (by
// click() and by a made-up click event, in turn) and then tells the stand-in
// how many it clicked. Some of the inner frame's links would take the whole
// banner elsewhere (target "_top").
std::string clickingLinks(const std::string &frame)
{
    std::string html = "<div id=\"auto\" style=\"display:none\">\n";
    for (int i = 1; i <= kClickingBannerLinks / 2; ++i) {
        const std::string n = std::to_string(i);
        const bool top = frame == "inner" && i % 2 == 0;
        html += "<a href=\"https://www.example.com/clicked/" + frame + "-" + n + "\"" +
                (top ? " target=\"_top\"" : "") + ">" + n + "</a>\n";
    }
    html += "</div>\n<script>\nfunction clickLinks() {\n"
            "  var links = document.querySelectorAll('#auto a');\n"
            "  for (var i = 0; i < links.length; ++i) {\n"
            "    if (i % 2) links[i].click();\n"
            "    else links[i].dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, view: window}));\n"
            "  }\n"
            "  new Image().src = '/www/banner/for/login/clicked?frame=" + frame + "&n=' + links.length;\n"
            "}\n</script>\n";
    return html;
}

std::string loginBanner(bool clicking)
{
    if (!clicking)
        return std::string(kLoginBanner) + kLoginBannerEnd;
    // The frame is as small as can be, in a corner: the banner looks as it
    // always does.
    // Once the banner has loaded (its frame too) it clicks its links, then
    // has its frame click the frame's; from then on it clicks one of its own
    // links now and then, and one the moment anyone presses on the page
    // (before a person's click on a link of its is over).
    return std::string(kLoginBanner) +
           "<iframe id=\"inner\" src=\"/www/banner/for/login/frame\" style=\"position:absolute;left:0;top:0;"
           "width:1px;height:1px;border:0\"></iframe>\n" +
           clickingLinks("main") +
           "<script>\nvar next = 0;\n"
           "function clickOne() {\n"
           "  var links = document.querySelectorAll('#auto a');\n"
           "  links[next++ % links.length].click();\n"
           "}\n"
           "window.addEventListener('load', function () {\n"
           "  clickLinks();\n"
           "  document.getElementById('inner').contentWindow.clickLinks();\n"
           "  setInterval(clickOne, " + std::to_string(kClickingBannerEveryMs) + ");\n"
           "  document.addEventListener('mousedown', clickOne, true);\n"
           "});\n</script>\n" +
           kLoginBannerEnd;
}

// A news page of the web host: a headline, a few lines and links, one to
// another news page and one to an outside site.
std::string newsPage(const std::string &id)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Quorvan资讯</title>\n"
           "<style>body { margin: 0; padding: 24px 36px; font-family: \"WenQuanYi Micro Hei\", sans-serif; color: #333; }\n"
           "h1 { font-size: 22px; color: #14acd5; margin: 0 0 12px; } p { font-size: 14px; line-height: 24px; }\n"
           ".card { border: 1px solid #ddd; border-radius: 4px; padding: 12px 16px; margin: 12px 0; }\n"
           "a { color: #0b7fa8; }</style></head>\n<body><h1>资讯频道 " + id + "</h1>\n"
           "<div class=\"card\"><p>场景库新增 40 个精装样板间，覆盖现代、北欧与新中式风格。</p>"
           "<a id=\"more\" href=\"/www/news/" + id + "/more.html\">查看全文</a></div>\n"
           "<div class=\"card\"><p>材质中心上线品牌专区，品牌材质可一键应用到场景。</p>"
           "<a id=\"site\" href=\"https://www.example.com/voqvr/news/\">访问官网</a></div>\n"
           "</body></html>\n";
}

// The forum's news list for the client: one link to the next list page and
// one to an article.
std::string newsListPage(const std::string &page)
{
    const std::string next = page == "2" ? "1" : "2";
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Quorvan论坛</title>\n"
           "<style>body { margin: 0; padding: 24px 36px; font-family: \"WenQuanYi Micro Hei\", sans-serif; color: #333; }\n"
           "h1 { font-size: 22px; color: #14acd5; margin: 0 0 12px; }\n"
           "a { display: block; font-size: 16px; line-height: 40px; color: #0b7fa8; }</style></head>\n"
           "<body><h1>论坛资讯 第" + page + "页</h1>\n"
           "<a id=\"article\" href=\"/www/news/7.html\">新版场景库上线</a>\n"
           "<a id=\"list\" href=\"/www/bbs/list/client?page=" + next + "\">第" + next + "页</a>\n"
           "</body></html>\n";
}

} // namespace

void installWebRoutes(PlatformSim &sim)
{
    sim.route("GET", std::string(kWeb) + "bbs/list/client", [](const httplib::Request &req, httplib::Response &res) {
        const std::string page = req.has_param("page") && req.get_param_value("page") == "2" ? "2" : "1";
        res.set_content(newsListPage(page), "text/html; charset=utf-8");
    });
    sim.route("GET", std::string(kWeb) + R"(news/(\d+)\.html)", [](const httplib::Request &req, httplib::Response &res) {
        res.set_content(newsPage(req.matches[1]), "text/html; charset=utf-8");
    });
    sim.route("GET", std::string(kWeb) + "banner/for/login", [&sim](const httplib::Request &, httplib::Response &res) {
        const auto held = [&sim] {
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            return sim.area<WebState>().bannerHeld;
        };
        // A held answer waits (pause returns at once when the server stops,
        // so a count of turns bounds it then).
        for (int turn = 0; turn < 60000 && held(); ++turn)
            sim.pause(10);
        bool clicking = false;
        {
            std::lock_guard<std::recursive_mutex> guard(sim.lock());
            clicking = sim.area<WebState>().clickingBanner;
        }
        res.set_content(loginBanner(clicking), "text/html; charset=utf-8");
    });
    sim.route("GET", std::string(kWeb) + "banner/for/login/frame", [](const httplib::Request &, httplib::Response &res) {
        res.set_content("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n" + clickingLinks("inner") +
                            "</body></html>\n",
                        "text/html; charset=utf-8");
    });
    // What the clicking banner tells: recorded, nothing more.
    sim.route("GET", std::string(kWeb) + "banner/for/login/clicked", [](const httplib::Request &, httplib::Response &res) {
        res.status = 204;
    });
}

void serveClickingLoginBanner(PlatformSim &sim)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<WebState>().clickingBanner = true;
}

void holdLoginBanner(PlatformSim &sim, bool held)
{
    std::lock_guard<std::recursive_mutex> guard(sim.lock());
    sim.area<WebState>().bannerHeld = held;
}

} // namespace sim
