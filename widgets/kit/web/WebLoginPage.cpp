/*
 * Guards the filling in of a login form: IsUnder compares addresses, and FillWhenReady asks it
 * again before each script, through the allowed() callback of WebView::runScripts.
 */
#include "widgets/kit/web/WebLoginPage.h"

#include "widgets/kit/web/WebView.h"

#include <QPointer>

namespace {

int DefaultPort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

bool WebLoginPage::IsUnder(const QUrl &url, const QUrl &loginAddress)
{
    if (!url.isValid() || !loginAddress.isValid() || url.scheme() != loginAddress.scheme()
        || url.host() != loginAddress.host() || DefaultPort(url) != DefaultPort(loginAddress))
        return false;
    QString root = loginAddress.path();
    // "/login/" becomes "/login"; then "/login" and "/login/a" match, but "/loginx" does not.
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QString path = url.path();
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

void WebLoginPage::FillWhenReady(WebView *view, const QUrl &loginAddress, const QString &formReady,
                                 const QStringList &scripts, std::function<void(bool)> started)
{
    const QPointer<WebView> guarded(view);
    // The page is kept beside the view because setProfile puts a new page in the same view.
    const QPointer<QObject> page(view->page());
    auto stillThere = [guarded, page, loginAddress] {
        return guarded && page && guarded->page() == page && IsUnder(guarded->url(), loginAddress);
    };
    view->runScripts(QStringList{formReady}, stillThere, [guarded, stillThere, scripts, started](bool ready) {
        if (!guarded)
            return;
        if (ready)
            guarded->runScripts(scripts, stillThere);
        if (started)
            started(ready);
    });
}
