#include "webengine/EngineView.h"

#include "webengine/DelegatingWebPage.h"
#include "webengine/WebScriptChain.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

EngineView::EngineView(QWidget *parent, QWebEngineProfile *profile, bool delegating, WebEngineViewEvents *events)
    : QWebEngineView(parent), m_delegating(delegating), m_events(events)
{
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_events->EngineLoadStarted(); });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) { m_events->EngineLoadFinished(ok); });
    connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl &url) { m_events->EngineUrlChanged(url); });
    MakePage(profile);
}

void EngineView::MakePage(QWebEngineProfile *profile)
{
    // page() would make a page in the engine's default profile, which keeps
    // things on disk: the page made here is kept.
    QWebEnginePage *old = m_page.data();
    const bool hadPage = old != nullptr;
    QWebEnginePage *next = nullptr;
    if (m_delegating) {
        auto *delegating = new DelegatingWebPage(profile, this);
        delegating->setLinkDelegation(m_delegate);
        connect(delegating, &DelegatingWebPage::linkClicked, this,
                [this](const QUrl &url) { m_events->EngineLinkClicked(url); });
        next = delegating;
    } else {
        next = new QWebEnginePage(profile, this);
    }
    if (hadPage) {
        for (auto attribute : {QWebEngineSettings::ShowScrollBars, QWebEngineSettings::JavascriptCanOpenWindows})
            next->settings()->setAttribute(attribute, old->settings()->testAttribute(attribute));
    }
    setPage(next);
    m_page = next;
    // The page it had goes now, not later: its profile may go next.
    if (hadPage)
        delete old;
}

void EngineView::SetProfile(QObject *profile)
{
    if (auto *engineProfile = qobject_cast<QWebEngineProfile *>(profile))
        MakePage(engineProfile);
}

void EngineView::Load(const QUrl &url)
{
    if (m_page)
        m_page->load(url);
}

void EngineView::SetHtml(const QString &html, const QUrl &baseUrl)
{
    if (m_page)
        m_page->setHtml(html, baseUrl);
}

void EngineView::SetScrollBarsShown(bool shown)
{
    if (m_page)
        m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, shown);
}

void EngineView::SetWindowsAllowed(bool allowed)
{
    if (m_page)
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, allowed);
}

void EngineView::SetLinkDelegation(bool on)
{
    m_delegate = on;
    if (auto *delegating = qobject_cast<DelegatingWebPage *>(m_page.data()))
        delegating->setLinkDelegation(on);
}

void EngineView::AcceptNextNavigation()
{
    if (auto *delegating = qobject_cast<DelegatingWebPage *>(m_page.data()))
        delegating->acceptNextNavigation();
}

void EngineView::RunScripts(const QStringList &scripts, std::function<bool()> allowed, std::function<void(bool)> done)
{
    WebScriptChain::Run(m_page.data(), scripts, std::move(allowed), std::move(done));
}

void EngineView::ToPlainText(std::function<void(const QString &)> answer)
{
    if (m_page)
        m_page->toPlainText([answer = std::move(answer)](const QString &text) { answer(text); });
}

QWebEngineView *EngineView::createWindow(QWebEnginePage::WebWindowType)
{
    if (!m_newWindow)
        return nullptr;
    WebEngineView *target = m_newWindow();
    return target ? static_cast<EngineView *>(target) : nullptr;
}

void EngineView::childEvent(QChildEvent *event)
{
    QWebEngineView::childEvent(event);
    // The engine takes the input in a widget of its own inside this view,
    // made anew for each page: a person's presses are seen there.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

bool EngineView::eventFilter(QObject *watched, QEvent *event)
{
    // Only what the window system delivers is a person's: events a program
    // makes for a widget are not spontaneous, and a page's script makes none
    // at all (its clicks stay inside the engine).
    auto *page = qobject_cast<DelegatingWebPage *>(m_page.data());
    // A widget that went to another view with its page (a new window's) is
    // that view's to hear.
    auto *input = qobject_cast<QWidget *>(watched);
    if (page && event->spontaneous() && input && isAncestorOf(input)) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // Where the page lies: the input widget fills the view.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            page->notePersonsPress(QPointF(input->mapTo(this, QPoint(0, 0))) + mouse->localPos());
            break;
        }
        case QEvent::MouseButtonRelease:
            page->notePersonsRelease();
            break;
        case QEvent::KeyPress: {
            // The keys that follow a focused link.
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                page->notePersonsKeyPress();
            break;
        }
        default:
            break;
        }
    }
    return QWebEngineView::eventFilter(watched, event);
}

#include "moc_EngineView.cpp"
