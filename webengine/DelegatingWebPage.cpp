#include "webengine/DelegatingWebPage.h"

#include <QDebug>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <atomic>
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

// The address of the link an element lies in ('' for none), and the way
// into a frame's document where this page may look into it. Run in the
// program's own script world: the page's scripts cannot change what these
// functions and the DOM's own functions do there.
const char kLinkOf[] =
    "function linkOf(e) {"
    "  var a = e && e.closest ? e.closest('a[href], area[href]') : null;"
    "  if (!a) return '';"
    "  if (typeof a.href === 'string') return a.href;"
    "  try { return new URL(a.getAttribute('href'), a.baseURI).href; } catch (x) { return ''; }"
    "}"
    "function frameDocument(e) {"
    "  if (!e || (e.tagName !== 'IFRAME' && e.tagName !== 'FRAME')) return undefined;"
    "  try { return e.contentDocument; } catch (x) { return null; }"
    "}";

// The link under the point (x, y) of the view in CSS pixels, through the
// frames there. A frame whose document this page cannot read (another
// site's) names no link: nothing there is handed on.
const char kLinkAtPoint[] =
    "(function (x, y) {%1"
    "  var doc = document;"
    "  for (var depth = 0; depth < 16; ++depth) {"
    "    var e = doc.elementFromPoint(x, y);"
    "    if (!e) return '';"
    "    var inner = frameDocument(e);"
    "    if (inner === undefined) return linkOf(e);"
    "    if (!inner) return '';"
    "    var r = e.getBoundingClientRect();"
    "    var s = getComputedStyle(e);"
    "    x -= r.left + e.clientLeft + (parseFloat(s.paddingLeft) || 0);"
    "    y -= r.top + e.clientTop + (parseFloat(s.paddingTop) || 0);"
    "    doc = inner;"
    "  }"
    "  return '';"
    "})(%2, %3)";

// The link that has the focus, through the frames that have it.
const char kFocusedLink[] =
    "(function () {%1"
    "  var doc = document;"
    "  for (var depth = 0; depth < 16; ++depth) {"
    "    var e = doc.activeElement;"
    "    var inner = frameDocument(e);"
    "    if (inner === undefined) return linkOf(e);"
    "    if (!inner) return '';"
    "    doc = inner;"
    "  }"
    "  return '';"
    "})()";

// How many links may come between a press and the page's answer for it: a
// person's one, and what the page clicks meanwhile; the rest are dropped.
constexpr int kMostWaiting = 16;

std::atomic<qint64> g_personsClickBound{DelegatingWebPage::kPersonsClickMs};

} // namespace

void DelegatingWebPage::SetPersonsClickBound(qint64 ms)
{
    g_personsClickBound = ms;
}

qint64 DelegatingWebPage::PersonsClickBound()
{
    return g_personsClickBound;
}

DelegatingWebPage::DelegatingWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent), m_bound(g_personsClickBound), m_clock([] {
          return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
      }),
      m_alive(std::make_shared<bool>(true))
{
    // A new window whose first load was not asked about leaves no pass behind.
    connect(this, &QWebEnginePage::loadFinished, this, [this] { m_passNext = false; });
}

DelegatingWebPage::~DelegatingWebPage()
{
    *m_alive = false;
}

void DelegatingWebPage::notePersonsPress(QPointF at)
{
    if (!m_delegate)
        return;
    const qreal zoom = zoomFactor() > 0 ? zoomFactor() : 1.0;
    AskPressedLink(QString::fromLatin1(kLinkAtPoint)
                       .arg(QString::fromLatin1(kLinkOf))
                       .arg(at.x() / zoom)
                       .arg(at.y() / zoom));
}

void DelegatingWebPage::notePersonsKeyPress()
{
    if (!m_delegate)
        return;
    AskPressedLink(QString::fromLatin1(kFocusedLink).arg(QString::fromLatin1(kLinkOf)));
}

void DelegatingWebPage::AskPressedLink(const QString &script)
{
    m_pressUnspent = true;
    m_pressAt = m_clock();
    m_pressAnswered = false;
    m_pressedLink.clear();
    const int press = ++m_press;
    const std::shared_ptr<bool> alive = m_alive;
    runJavaScript(script, QWebEngineScript::ApplicationWorld, [this, alive, press](const QVariant &answer) {
        if (*alive)
            PressedLinkAnswered(press, answer.toString());
    });
}

void DelegatingWebPage::PressedLinkAnswered(int press, const QString &address)
{
    if (press != m_press)
        return;
    m_pressAnswered = true;
    // Read as the engine's own addresses are, so that equal ones compare equal.
    m_pressedLink = address.isEmpty() ? QUrl() : QUrl(address);
    // The engine's answer may have waited behind a busy page process: the
    // person's link is timed from here too.
    if (m_pressUnspent)
        m_pressAt = m_clock();
    QList<QUrl> waiting;
    waiting.swap(m_waiting);
    for (const QUrl &url : waiting)
        Judge(url);
}

void DelegatingWebPage::notePersonsRelease()
{
    if (m_pressUnspent)
        m_pressAt = m_clock();
}

bool DelegatingWebPage::PressRecent() const
{
    return m_pressUnspent && m_clock() - m_pressAt <= m_bound;
}

void DelegatingWebPage::Judge(const QUrl &url)
{
    if (m_pressUnspent && m_pressedLink.isValid() && url == m_pressedLink) {
        m_pressUnspent = false;
        emit linkClicked(url);
        return;
    }
    Refuse(url);
}

void DelegatingWebPage::Refuse(const QUrl &url)
{
    if (!m_refusalTold) {
        m_refusalTold = true;
        qInfo().noquote() << QStringLiteral("DelegatingWebPage: a link no person clicked is not handed on (%1)")
                                 .arg(url.host());
    }
    emit linkRefused(url);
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
        // Never followed here: handed on (now or once the page has named the
        // pressed link) or dropped.
        if (!PressRecent())
            Refuse(url);
        else if (m_pressAnswered)
            Judge(url);
        else if (m_waiting.size() < kMostWaiting)
            m_waiting << url;
        else
            Refuse(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

#include "moc_DelegatingWebPage.cpp"
