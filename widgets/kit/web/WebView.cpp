/*
 * Wraps the engine's view in an ordinary widget. The constructor settles which of two states holds
 * for the widget's whole life: m_engine set, with calls passed on to it and its events coming back
 * as signals, or m_engine null, with a notice in its place. Without the engine, loads and text
 * requests are still answered, so callers need no separate path.
 */
#include "widgets/kit/web/WebView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/web/WebEngine.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimer>

WebView::WebView(QWidget *parent, QObject *profile, PageKind kind) : QWidget(parent)
{
    auto *grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(grid);
    WebEngineFace *face = WebEngine::Face();
    if (face) {
        m_profile = profile ? profile : face->PublicProfile();
        // The view reports its loads, address changes and clicked links to this object from here
        // on, so this must outlive it; the destructor sees to that.
        m_engine = face->NewView(this, m_profile, kind == PageKind::Delegating, this);
        grid->addWidget(m_engine->Widget(), 0, 0);
        return;
    }
    m_missing = NewMissingNotice(this, WebEngine::Error());
    grid->addWidget(m_missing, 0, 0);
}

QLabel *WebView::NewMissingNotice(QWidget *parent, const QString &why)
{
    auto *notice = new QLabel(QStringLiteral("网页组件未能载入，无法显示网页"), parent);
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->setToolTip(ThisWidgetCommon::PlainToolTip(why));  // the loader's words, file names and all
    notice->setStyleSheet(QStringLiteral("color:rgb(108,108,108);"));
    return notice;
}

WebView::~WebView()
{
    // The engine's view (and its page) before this: it tells this view of
    // its loads to the end.
    if (m_engine)
        delete m_engine->Widget();
    m_engine = nullptr;
}

void WebView::load(const QUrl &url)
{
    if (m_engine)
        m_engine->Load(url);
    else
        FailLoad();
}

void WebView::setHtml(const QString &html, const QUrl &baseUrl)
{
    if (m_engine)
        m_engine->SetHtml(html, baseUrl);
    else
        FailLoad();
}

void WebView::FailLoad()
{
    // The signals come from the event loop, not from inside load(), so a caller may connect after
    // the call. With this as context, the timer's call is dropped if the view is deleted first.
    QTimer::singleShot(0, this, [this] {
        emit loadStarted();
        emit loadFinished(false);
    });
}

QUrl WebView::url() const
{
    return m_engine ? m_engine->Url() : QUrl();
}

QObject *WebView::page() const
{
    return m_engine ? m_engine->Page() : nullptr;
}

void WebView::setProfile(QObject *profile)
{
    m_profile = profile;
    if (m_engine)
        m_engine->SetProfile(profile);
}

void WebView::setContextMenuPolicy(Qt::ContextMenuPolicy policy)
{
    // QWidget's function is not virtual: a call through a QWidget pointer sets only the outer
    // widget's policy and leaves the engine's widget as it was.
    QWidget::setContextMenuPolicy(policy);
    if (m_engine)
        m_engine->Widget()->setContextMenuPolicy(policy);
}

void WebView::setScrollBarsShown(bool shown)
{
    if (m_engine)
        m_engine->SetScrollBarsShown(shown);
}

void WebView::setWindowsAllowed(bool allowed)
{
    if (m_engine)
        m_engine->SetWindowsAllowed(allowed);
}

void WebView::setLinkDelegation(bool on)
{
    m_delegate = on;
    if (m_engine)
        m_engine->SetLinkDelegation(on);
}

void WebView::setNewWindowTarget(std::function<WebView *()> target)
{
    if (!m_engine)
        return;
    // An empty target has to be passed on as null. Wrapped in the lambda below it would look set,
    // and calling it would throw std::bad_function_call.
    if (!target) {
        m_engine->SetNewWindowTarget(nullptr);
        return;
    }
    // Translates the owner's WebView into the engine's view. A null answer, or a view that has no
    // engine, yields null, which refuses the window.
    m_engine->SetNewWindowTarget([target = std::move(target)]() -> WebEngineView * {
        WebView *view = target();
        return view ? view->m_engine : nullptr;
    });
}

void WebView::acceptNextNavigation()
{
    if (m_engine)
        m_engine->AcceptNextNavigation();
}

void WebView::runScripts(const QStringList &scripts, std::function<bool()> allowed, std::function<void(bool)> done)
{
    if (m_engine) {
        m_engine->RunScripts(scripts, std::move(allowed), std::move(done));
        return;
    }
    // Here done runs before runScripts returns, unlike the answer of toPlainText below, which
    // comes from the event loop.
    if (done)
        done(false);
}

void WebView::toPlainText(std::function<void(const QString &)> answer)
{
    if (m_engine) {
        m_engine->ToPlainText(std::move(answer));
        return;
    }
    QTimer::singleShot(0, this, [answer = std::move(answer)] { answer(QString()); });
}

#include "moc_WebView.cpp"
