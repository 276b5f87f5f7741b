#pragma once

class QObject;

// The profiles (cookies, cache, storage) the web views run in. None keeps
// anything on disk: a page's cookies live as long as its profile. Each is the
// engine's (WebEngine); without the engine there are none (null).
//
// A page still alive when the application object goes takes the process
// down with it: at the application's end (aboutToQuit, or a direct call where
// no event loop ends, as in the tests) the pages of every web view go first.
class WebProfiles
{
public:
    // The profile of the pages that carry no account: the login banner, the
    // agreement, the news and picture pages. Made on the first call.
    static QObject *Public();
    // A new profile of its own, owned by parent: for pages whose cookies
    // belong to one account or one use. Delete it only after every page made
    // in it.
    static QObject *NewPrivate(QObject *parent);
    // No HTTP cache for the profile's pages, not even in memory.
    static void SetCacheOff(QObject *profile);
    // The profile's cookie store: signals cookieAdded(QNetworkCookie) and
    // cookieRemoved(QNetworkCookie).
    static QObject *CookieStore(QObject *profile);
    // Deletes the pages of every web view there is (nothing when the engine
    // was never loaded).
    static void ReleasePages();
};
