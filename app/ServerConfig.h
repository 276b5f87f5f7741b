#pragma once

#include <QMap>
#include <QString>

#include <string>

// Server base addresses. Each role has a build-time default (the stand-in
// platform on loopback, origin + the role's prefix) and can be overridden once
// at start-up. A request address is the plain concatenation of a base, a path
// (ApiPaths.h) and what the operation appends; nothing is normalised, so a path
// that starts with "/" after a base that ends with "/" gives two slashes.
//
// Read them anywhere; only start-up (ServerConfig::LoadOnce) and tests
// (ServerConfig::UseOrigin) change them, before any request is made.

extern std::string HOST_REST;             // REST host, final "/"
extern std::string HOST_WEB_SITE;         // product web site, final "/"
extern std::string HOST_STATIC;           // static-file host, no final "/"
extern std::string URL_STATIC_UPLOAD;     // HOST_STATIC + "/client/upload/"
extern std::string HOST_IMAGES;           // images host, no final "/"
extern std::string HOST_IMAGES2;          // second images host, no final "/"
extern std::string URL_IMAGES2_MAPS;      // HOST_IMAGES2 + "/Maps"
extern std::string HOST_CLOUD;            // cloud host, no final "/"
extern std::string HOST_ACCOUNT_WEB;      // account web host, no final "/"
extern std::string URL_ACCOUNT_RECHARGE;  // HOST_ACCOUNT_WEB + "/pay/recharge" (points top-up page)
extern std::string HOST_HELP;             // help host, no final "/"
extern std::string HOST_FORUM;            // forum host, final "/"
extern std::string URL_FORUM_THREAD;      // a forum thread page (full address)
extern std::string URL_FORUM_ARTICLE;     // a forum article page (full address)
extern std::string HOST_LOGIN;            // login host, no final "/"
extern std::string HOST_LEGACY_API;       // legacy API host, final "/"
extern std::string HOST_MAKER;            // maker's web site, no final "/"
extern std::string URL_CAPTCHA_BASE;      // HOST_MAKER + "/nbrl/"
extern std::string URL_ROOM_API;          // room API base, ends in "/api/"
extern std::string URL_MAKER_INDEX;       // HOST_MAKER + "/index.php" (about page)
extern std::string URL_MAKER_HELP;        // HOST_MAKER + "/index.php?s=/List/index/cid/17.html"
extern std::string URL_MAKER_CU;          // HOST_MAKER + "/cu.html" (sibling tool introduction)
extern std::string HOST_FRANDLE_DEFAULT;  // sibling tool's server when the tool names none, final "/"
extern std::string HOST_BUG_REPORT;       // bug-report server, no final "/"
extern std::string HOST_PANO;             // panorama service, no final "/"
extern std::string HOST_PANO_LOGIN;       // panorama service's login host, no final "/"
extern std::string HOST_PAY_LOGIN;        // payment site's web login page, no final "/"
extern std::string HOST_PAY;              // payment site (its "/pay" pages), no final "/"
extern std::string SUPPORT_QQ_GROUP;      // technical-support QQ group named in the loading mask's errors
extern std::string URL_FRANDLE_SETUP;     // HOST_FRANDLE_DEFAULT + "files/VRFrandle_Setup.exe" (the tool's set-up)
extern std::string URL_SERVICE_CHAT;      // HOST_WEB_SITE + "service/chat?account=%1" (customer-service chat, %1 the account)
extern std::string CUSTOMER_SERVICE_CHAT_NUMBER;  // chat account of customer service (digits)
extern std::string HOST_MESSENGER;        // the messenger's chat-launch host, no final "/"
extern std::string CUSTOMER_SERVICE_HOTLINE;  // customer-service hotline number
extern std::string URL_SCHEME_HTTP;       // "http://"
extern std::string URL_EMPTY;             // an empty address text

namespace ServerConfig {

// The origin every role points at when nothing overrides it.
const char *DefaultOrigin();

// Reads "servers.ini" beside the program, then the file named by the
// environment variable VOQVR_SERVERS_INI; later files win. Runs once per
// process; later calls do nothing.
//
// [servers]
//   origin=http://host:port      points every role at origin + its prefix
//   rest= web= static= images= images2= cloud= account= help= forum=
//   forum_thread= forum_article= login= legacy= maker= room= frandle=
//   bugreport= chat_number=      override one role (exact text, kept as given)
//   messenger= hotline=          the messenger's chat-launch host and the customer-service hotline
//   pay_login= pay=              the payment site's web login page and the payment site
//   support_group=               technical-support group number shown with loading errors
//   service_chat=                the customer-service chat page, %1 standing for the account
//   frandle_setup=               address of the sibling tool's set-up program
//   frandle_setup_sha256=        SHA-256 (hex) the downloaded set-up must have to be run
// [archive]
//   model_password= scene_passphrase=   pass phrases of server-built archives
// [frandle]
//   sign_tag=                    signing tag of the sibling tool's server
// [login]
//   client_tag=                  tag hashed into the account-service login token
// [model]
//   download_tag=                tag hashed into the model library's download token
// [bugreport]
//   client_identifier=           the client's name in a bug-log upload
// [ports]
//   player=30003                 loopback port where the scene player's messages arrive
//   frandle=10088                loopback port where the sibling tool's player answers
//   frandle_player=10085         loopback port of the sibling tool's player
//                                (0 takes any free port; tests run side by side so)
void LoadOnce();
// What LoadOnce does with its two files: besideProgram when it exists, then
// named (empty: none), which is logged as a warning when it does not exist.
void LoadFiles(const QString &besideProgram, const QString &named);

// Applies one file as LoadOnce does. False when the file does not exist or
// cannot be read; a key that is not set leaves its value alone.
bool LoadFile(const QString &path);

// The values of a settings file in the form above, keyed "section/key", each
// exactly as written: everything after the first "=" with the blanks around
// it dropped, "," and ";" included. A value may stand in double quotes (kept
// blanks at its ends, \" and \\ inside); the quotes are not part of it. A
// line that starts with ";" or "#" is a comment; other lines without "=" are
// logged and skipped. False when the file cannot be read.
bool ReadSettingsFile(const QString &path, QMap<QString, QString> &values);

// Points every role at origin (scheme, host and port, no final "/") followed
// by the role's prefix, and recomputes the addresses derived from the roles.
void UseOrigin(const std::string &origin);

// The product web site (HOST_WEB_SITE) without its final "/", for a page
// address that starts with one.
QString WebSiteWithoutFinalSlash();

// Settings that are secrets: they are never logged.
std::string ModelArchivePassword();
std::string ScenePackagePassphrase();
std::string FrandleSignTag();
std::string LoginClientTag();
std::string ModelDownloadTag();
void SetModelArchivePassword(const std::string &value);
void SetScenePackagePassphrase(const std::string &value);
void SetFrandleSignTag(const std::string &value);
void SetLoginClientTag(const std::string &value);
void SetModelDownloadTag(const std::string &value);

// The client's name that a bug-log upload sends as "clientIdentifie".
std::string BugReportClientIdentifier();
void SetBugReportClientIdentifier(const std::string &value);
// The SHA-256 (64 lower-case hex digits) of the sibling tool's set-up program
// as published beside its address; a downloaded set-up with any other digest
// is never run.
std::string FrandleSetupSha256();
void SetFrandleSetupSha256(const std::string &value);

// Loopback ports of the player channels (see [ports]).
int PlayerListenPort();
int FrandleListenPort();
int FrandlePlayerPort();
void SetPlayerListenPort(int port);
void SetFrandleListenPort(int port);
void SetFrandlePlayerPort(int port);
// The loopback port the user's local UE4 project listens on for import notices.
int Ue4ProjectPort();
void SetUe4ProjectPort(int port);

} // namespace ServerConfig
