#pragma once

#include <QEventLoop>
#include <QPoint>
#include <QString>
#include <QTest>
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

// Where the engine takes a person's input in the view: its widget of its own
// (the view's focus proxy), or the view while it has none.
inline QWidget *InputWidgetOf(QWebEngineView *view)
{
    return view->focusProxy() ? view->focusProxy() : view;
}

// The middle of the first element of the page's main frame that the CSS
// selector finds, in the view's pixels; (-1, -1) when there is none.
inline QPoint ElementMiddle(QWebEngineView *view, const QString &selector)
{
    const QString quoted = QString(selector).replace('\\', "\\\\").replace('\'', "\\'");
    const QVariantList middle =
        RunScript(view, "(function(){var e=document.querySelector('" + quoted + "');"
                        "if(!e)return [-1,-1];var r=e.getBoundingClientRect();"
                        "return [Math.round(r.left+r.width/2),Math.round(r.top+r.height/2)];})()")
            .toList();
    return middle.size() == 2 ? QPoint(middle.at(0).toInt(), middle.at(1).toInt()) : QPoint(-1, -1);
}

// A person's click there: a press and a release as the window system gives
// them (QtTest's events are spontaneous), where the engine takes its input.
// A view just shown may not have its input widget yet (a page's script can
// already answer): the click waits for it, as a person waits for the page.
inline void PersonClicksAt(QWebEngineView *view, QPoint at)
{
    WaitUntil([view] { return view->focusProxy() != nullptr; }, kOtherProcessBoundMs);
    QWidget *input = InputWidgetOf(view);
    QTest::mouseMove(input, at);
    QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, at);
}

// A person's click on the middle of the element the selector finds; false
// when the page has none.
inline bool PersonClicks(QWebEngineView *view, const QString &selector)
{
    const QPoint at = ElementMiddle(view, selector);
    if (at.x() < 0)
        return false;
    PersonClicksAt(view, at);
    return true;
}

inline bool PersonClicks(const WebView *view, const QString &selector)
{
    return PersonClicks(EngineOf(view), selector);
}
