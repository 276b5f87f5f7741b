#pragma once

#include <QEventLoop>
#include <QString>
#include <QTimer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "support/WaitUntil.h"
#include "widgets/kit/web/WebView.h"

// The web engine answers scripts and text requests later, from its own
// processes: these wait for the answer (at most kOtherProcessBoundMs, which
// only keeps a broken run from hanging; no test asserts on time).

// The script's value in the page (an invalid variant when no answer came).
inline QVariant RunScript(QWebEnginePage *page, const QString &script)
{
    QEventLoop loop;
    QVariant result;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        loop.quit();
    });
    QTimer::singleShot(kOtherProcessBoundMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

inline QVariant RunScript(QWebEngineView *view, const QString &script)
{
    return RunScript(view->page(), script);
}

// The engine's view inside a WebView (the tests link the engine).
inline QWebEngineView *EngineOf(const WebView *view)
{
    return view ? qobject_cast<QWebEngineView *>(view->engineView()) : nullptr;
}

// The page inside a WebView.
inline QWebEnginePage *PageOf(const WebView *view)
{
    return view ? qobject_cast<QWebEnginePage *>(view->page()) : nullptr;
}

inline QVariant RunScript(const WebView *view, const QString &script)
{
    return RunScript(PageOf(view), script);
}

// The page's text as a reader sees it.
inline QString PageText(QWebEnginePage *page)
{
    QEventLoop loop;
    QString result;
    page->toPlainText([&](const QString &text) {
        result = text;
        loop.quit();
    });
    QTimer::singleShot(kOtherProcessBoundMs, &loop, &QEventLoop::quit);
    loop.exec();
    return result;
}

inline QString PageText(const WebView *view)
{
    return PageText(PageOf(view));
}

// Waits for the view's next load to end; whether it ended well.
template <typename View>
inline bool WaitForLoad(View *view)
{
    QEventLoop loop;
    bool ok = false;
    bool finished = false;
    QObject::connect(view, &View::loadFinished, &loop, [&](bool result) {
        ok = result;
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kOtherProcessBoundMs, &loop, &QEventLoop::quit);
    loop.exec();
    return finished && ok;
}
