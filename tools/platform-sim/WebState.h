#pragma once

#include "platform-sim/PlatformSim.h"

#include <string>

// The product web site's pages as the stand-in serves them.
namespace sim {

struct WebState
{
    // The login banner's script clicks links of its own, in the page and in
    // a frame of it, as soon as it has loaded (kClickingBannerLinks in all),
    // then tells the stand-in so ("banner/for/login/clicked?frame=…&n=…"):
    // a page that would have its addresses opened with nobody at the machine.
    bool clickingBanner = false;
    // The login banner's answers wait while this holds (a server that has
    // not answered yet), and go once it is let go.
    bool bannerHeld = false;
};

// How many links the clicking banner clicks as it loads: half in the page,
// half in its frame. After that it clicks one of the page's every
// kClickingBannerEveryMs, and one at each press on the page.
inline constexpr int kClickingBannerLinks = 20;
inline constexpr int kClickingBannerEveryMs = 500;

// Serves the clicking login banner from now on.
void serveClickingLoginBanner(PlatformSim &sim);
// Holds the login banner's answers from now on (held), or lets them go.
void holdLoginBanner(PlatformSim &sim, bool held);

} // namespace sim
