#pragma once

class QObject;
class QWebEngineProfile;

// The profiles (cookies, cache, storage) the web views run in. None keeps
// anything on disk: a page's cookies live as long as its profile.
//
// A page still alive when the application object goes takes the process
// down with it: at the application's end (aboutToQuit, or a direct call where
// no event loop ends, as in the tests) the pages of every web view go first.
// Every page must therefore be a child of its view.
class WebProfiles
{
public:
    // The profile of the pages that carry no account: the login banner, the
    // agreement, the news and picture pages. Made on the first call.
    static QWebEngineProfile *Public();
    // A new profile of its own, owned by parent: for pages whose cookies
    // belong to one account or one use. Delete it only after every page made
    // in it.
    static QWebEngineProfile *NewPrivate(QObject *parent);
    // Deletes the pages of every web view there is.
    static void ReleasePages();
};
