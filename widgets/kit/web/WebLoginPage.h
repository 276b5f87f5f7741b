#pragma once

#include <QStringList>
#include <QUrl>

#include <functional>

class WebView;

// Where a web view may write an account and password: only into pages under
// a configured login address (same scheme, host and port, and the login
// path itself or a path below it). Pages a view is sent on to elsewhere never
// get them.
class WebLoginPage
{
public:
    static bool IsUnder(const QUrl &url, const QUrl &loginAddress);

    // Runs scripts in view's login page once the page holds its form:
    // formReady is a script answering whether it does. The view's load
    // answers are not per page: a late "loaded" of the page before can come
    // while the login page is still on its way. Such a page gets nothing and
    // started(false) tells the caller to wait for the next load; started(true)
    // says the scripts went in. They stop when the view leaves loginAddress.
    static void FillWhenReady(WebView *view, const QUrl &loginAddress, const QString &formReady,
                              const QStringList &scripts, std::function<void(bool)> started);
};
