#pragma once

// Path prefixes under which the stand-in plays each server role. The client's
// default server addresses are the stand-in's origin followed by these, so one
// origin change moves the client to another server.
namespace sim {

inline constexpr const char *kRest = "/rest/";          // REST host (final "/")
inline constexpr const char *kWeb = "/www/";            // product web site
inline constexpr const char *kStatic = "/static";       // static-file host (no final "/")
inline constexpr const char *kImages = "/images";       // images host
inline constexpr const char *kImages2 = "/images2";     // second images host
inline constexpr const char *kCloud = "/cloud";         // cloud host
inline constexpr const char *kAccountWeb = "/account";  // account web host
inline constexpr const char *kHelp = "/help";           // help host
inline constexpr const char *kForum = "/forum/";        // forum host
inline constexpr const char *kLogin = "/login";         // login host (no final "/")
inline constexpr const char *kLegacy = "/legacy/";      // legacy API host
inline constexpr const char *kMaker = "/maker";         // maker's web site ("/nbrl/" captcha, "/index.php" pages)
inline constexpr const char *kRoom = "/room/api/";      // room API base
inline constexpr const char *kFrandle = "/frandle/";    // sibling tool's server
inline constexpr const char *kBugReport = "/bugreport"; // bug-report server (no final "/")
inline constexpr const char *kPano = "/pano360";        // panorama service (no final "/")
inline constexpr const char *kPanoLogin = "/panologin"; // panorama service's login host (no final "/")
inline constexpr const char *kPayLogin = "/paylogin";   // payment site's web login page (no final "/")
inline constexpr const char *kPay = "/paysite";         // payment site (no final "/")
inline constexpr const char *kMessenger = "/messenger";  // the messenger's chat-launch host (no final "/")

// Port of the stand-in when the run command starts it; tests use an ephemeral port.
inline constexpr int kDefaultPort = 18780;

} // namespace sim
