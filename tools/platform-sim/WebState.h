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
};

// How many links the clicking banner clicks: half in the page, half in its frame.
inline constexpr int kClickingBannerLinks = 20;

// Serves the clicking login banner from now on.
void serveClickingLoginBanner(PlatformSim &sim);

} // namespace sim
