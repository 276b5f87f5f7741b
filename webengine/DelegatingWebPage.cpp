#include "webengine/DelegatingWebPage.h"

#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

const char kInvalidLinkGuard[] = "VOQVR invalid link guard";

// Runs in a world of its own before the page's scripts: a click on a link
// whose address the browser cannot parse is stopped.
const char kInvalidLinkGuardSource[] =
    "window.addEventListener('click', function (e) {"
    "  var a = e.target && e.target.closest ? e.target.closest('a[href]') : null;"
    "  if (!a) return;"
    "  try { new URL(a.href); } catch (x) { e.preventDefault(); }"
    "}, true);";

} // namespace

DelegatingWebPage::DelegatingWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // A new window whose first load was not asked about leaves no pass behind.
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_passNext = false; });
}

void DelegatingWebPage::setLinkDelegation(bool on)
{
    m_delegate = on;
    const QList<QWebEngineScript> found = scripts().findScripts(QString::fromLatin1(kInvalidLinkGuard));
    if (on && found.isEmpty()) {
        QWebEngineScript guard;
        guard.setName(QString::fromLatin1(kInvalidLinkGuard));
        guard.setSourceCode(QString::fromLatin1(kInvalidLinkGuardSource));
        guard.setInjectionPoint(QWebEngineScript::DocumentCreation);
        guard.setWorldId(QWebEngineScript::ApplicationWorld);
        guard.setRunsOnSubFrames(true);
        scripts().insert(guard);
    } else if (!on) {
        for (const QWebEngineScript &script : found)
            scripts().remove(script);
    }
}

bool DelegatingWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    if (m_passNext && isMainFrame) {
        m_passNext = false;
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }
    if (m_delegate && type == NavigationTypeLinkClicked) {
        emit linkClicked(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

#include "moc_DelegatingWebPage.cpp"
