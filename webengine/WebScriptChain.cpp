#include "webengine/WebScriptChain.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>

namespace {

void RunFrom(QPointer<QWebEnginePage> page, QStringList scripts, int index, std::function<bool()> allowed,
             std::function<void(bool)> done)
{
    if (index >= scripts.size()) {
        if (done)
            done(true);
        return;
    }
    if (!page || (allowed && !allowed())) {
        if (done)
            done(false);
        return;
    }
    const QString script = scripts.at(index);
    page->runJavaScript(script, [page, scripts, index, allowed, done](const QVariant &answer) {
        // A page being deleted answers its pending scripts with nothing while
        // it goes: the next step is posted to the page, so it dies with it.
        if (!page)
            return;
        // A script that answers false says the page is not ready for the rest.
        if (answer.type() == QVariant::Bool && !answer.toBool()) {
            if (done)
                done(false);
            return;
        }
        QMetaObject::invokeMethod(
            page.data(), [page, scripts, index, allowed, done] { RunFrom(page, scripts, index + 1, allowed, done); },
            Qt::QueuedConnection);
    });
}

} // namespace

void WebScriptChain::Run(QWebEnginePage *page, const QStringList &scripts, std::function<bool()> allowed,
                         std::function<void(bool)> done)
{
    RunFrom(QPointer<QWebEnginePage>(page), scripts, 0, std::move(allowed), std::move(done));
}
