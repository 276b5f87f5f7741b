#include "webengine/DelegatingWebPage.h"

#include <QDebug>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <chrono>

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

DelegatingWebPage::DelegatingWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_clock([] {
          return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
      })
{
    // A new window whose first load was not asked about leaves no pass behind.
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_passNext = false; });
}

void DelegatingWebPage::notePersonsPress()
{
    m_pressUnspent = true;
    m_pressAt = m_clock();
}

void DelegatingWebPage::notePersonsRelease()
{
    if (m_pressUnspent)
        m_pressAt = m_clock();
}

bool DelegatingWebPage::TakePersonsPress()
{
    const bool recent = m_pressUnspent && m_clock() - m_pressAt <= kPersonsClickMs;
    m_pressUnspent = false;
    return recent;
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
        if (TakePersonsPress()) {
            emit linkClicked(url);
            return false;
        }
        if (!m_refusalTold) {
            m_refusalTold = true;
            qInfo().noquote() << QStringLiteral("DelegatingWebPage: a link no person clicked is not handed on (%1)")
                                     .arg(url.host());
        }
        emit linkRefused(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

#include "moc_DelegatingWebPage.cpp"
