#include "platform-sim/PlatformSim.h"
#include "platform-sim/SimRoles.h"

#include <string>

// The product web site's pages that the client shows in its own web views:
// the login window's banner ("banner/for/login"), 825 x 400, with a
// placeholder link ("http://#") and a link to an outside site.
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
</div></body></html>
)";

} // namespace

void installWebRoutes(PlatformSim &sim)
{
    sim.route("GET", std::string(kWeb) + "banner/for/login", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(kLoginBanner, "text/html; charset=utf-8");
    });
}

} // namespace sim
