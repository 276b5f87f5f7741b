#include "widgets/kit/web/WebProfiles.h"

#include <QApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

QWebEngineProfile *InMemory(QObject *parent)
{
    // A profile without a storage name is off the record.
    auto *profile = new QWebEngineProfile(parent);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    return profile;
}

void ReleaseAtTheEnd()
{
    static bool connected = false;
    if (connected || !qApp)
        return;
    connected = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &WebProfiles::ReleasePages);
}

} // namespace

QWebEngineProfile *WebProfiles::Public()
{
    static QWebEngineProfile *profile = nullptr;
    if (!profile) {
        profile = InMemory(qApp);
        QObject::connect(profile, &QObject::destroyed, [] { profile = nullptr; });
    }
    ReleaseAtTheEnd();
    return profile;
}

QWebEngineProfile *WebProfiles::NewPrivate(QObject *parent)
{
    ReleaseAtTheEnd();
    return InMemory(parent);
}

void WebProfiles::ReleasePages()
{
    // The views first: a page going takes the engine's widgets of its view
    // with it, which are in the list too.
    QList<QPointer<QWebEngineView>> views;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *view = qobject_cast<QWebEngineView *>(widget))
            views << view;
    }
    for (const QPointer<QWebEngineView> &view : views) {
        if (!view)
            continue;
        for (QWebEnginePage *page : view->findChildren<QWebEnginePage *>(QString(), Qt::FindDirectChildrenOnly))
            delete page;
    }
}
