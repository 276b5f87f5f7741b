#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>

class QObject;
class QWidget;

// What the program asks of the web engine. The engine lives in a library of
// its own (libvoq_webengine.so, beside the program), loaded on the first web
// view: the program starts without it. Both sides share only this header, so
// nothing here has a body outside it.

// What a view tells its owner.
class WebEngineViewEvents
{
public:
    virtual void EngineLoadStarted() = 0;
    virtual void EngineLoadFinished(bool ok) = 0;
    virtual void EngineUrlChanged(const QUrl &url) = 0;
    // A clicked link, not followed (with link delegation on).
    virtual void EngineLinkClicked(const QUrl &url) = 0;

protected:
    ~WebEngineViewEvents() = default;
};

// One view of the engine: a widget with one page at a time. Deleting the
// widget deletes its page.
class WebEngineView
{
public:
    virtual QWidget *Widget() = 0;
    // The page now shown (a new one after SetProfile).
    virtual QObject *Page() const = 0;
    virtual void Load(const QUrl &url) = 0;
    virtual void SetHtml(const QString &html, const QUrl &baseUrl) = 0;
    virtual QUrl Url() const = 0;
    // A new blank page in profile with this page's settings and delegation;
    // the old page goes at once, so its profile may go right after.
    virtual void SetProfile(QObject *profile) = 0;
    virtual void SetScrollBarsShown(bool shown) = 0;
    virtual void SetWindowsAllowed(bool allowed) = 0;
    virtual void SetLinkDelegation(bool on) = 0;
    // Where the page's new windows go: the view target() gives (null refuses
    // the window).
    virtual void SetNewWindowTarget(std::function<WebEngineView *()> target) = 0;
    // The next main-frame navigation is a new window's own: let it through
    // even with delegation on.
    virtual void AcceptNextNavigation() = 0;
    // Scripts one after the other, each once the page answered the one
    // before; allowed() is asked before each. done(true) after the last,
    // done(false) on a refusal; no call when the page goes on the way.
    virtual void RunScripts(const QStringList &scripts, std::function<bool()> allowed,
                            std::function<void(bool)> done) = 0;
    virtual void ToPlainText(std::function<void(const QString &)> answer) = 0;

protected:
    ~WebEngineView() = default;
};

class WebEngineFace
{
public:
    // The profile of pages that carry no account; made on the first call.
    virtual QObject *PublicProfile() = 0;
    // A new profile of its own, owned by parent. Nothing is kept on disk.
    virtual QObject *NewPrivateProfile(QObject *parent) = 0;
    // No HTTP cache at all for profile's pages.
    virtual void SetCacheOff(QObject *profile) = 0;
    // The profile's cookie store: its signals cookieAdded(QNetworkCookie)
    // and cookieRemoved(QNetworkCookie) tell every change.
    virtual QObject *CookieStore(QObject *profile) = 0;
    // A new view showing a blank page in profile; a delegating page can hand
    // its clicked links to events instead of following them.
    virtual WebEngineView *NewView(QWidget *parent, QObject *profile, bool delegating,
                                   WebEngineViewEvents *events) = 0;
    // Deletes the page of every view: no page may outlive the application.
    virtual void ReleasePages() = 0;

protected:
    ~WebEngineFace() = default;
};

// The library's one entry point, "voq_webengine_face" (extern "C").
using WebEngineFaceEntry = WebEngineFace *();
