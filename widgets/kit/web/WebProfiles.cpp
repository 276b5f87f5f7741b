#include "widgets/kit/web/WebProfiles.h"

#include <QApplication>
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
    for (QWidget *widget : QApplication::allWidgets()) {
        auto *view = qobject_cast<QWebEngineView *>(widget);
        if (!view)
            continue;
        for (QWebEnginePage *page : view->findChildren<QWebEnginePage *>(QString(), Qt::FindDirectChildrenOnly))
            delete page;
    }
}
