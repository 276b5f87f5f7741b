#include "webengine/EngineView.h"
#include "webengine/WebEngineEntry.h"

#include <QApplication>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

QWebEngineProfile *InMemory(QObject *parent)
{
    // A profile without a storage name is off the record.
    auto *profile = new QWebEngineProfile(parent);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    return profile;
}

// A page still alive when the application object goes takes the process down
// with it: at the application's end the pages of every view go first. Every
// page is therefore a child of its view.
void ReleasePagesOfEveryView()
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

void ReleaseAtTheEnd()
{
    static bool connected = false;
    if (connected || !qApp)
        return;
    connected = true;
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, &ReleasePagesOfEveryView);
}

class EngineFace final : public WebEngineFace
{
public:
    QObject *PublicProfile() override
    {
        if (!m_public) {
            m_public = InMemory(qApp);
            ReleaseAtTheEnd();
        }
        return m_public;
    }

    QObject *NewPrivateProfile(QObject *parent) override
    {
        ReleaseAtTheEnd();
        return InMemory(parent);
    }

    void SetCacheOff(QObject *profile) override
    {
        if (auto *engineProfile = qobject_cast<QWebEngineProfile *>(profile))
            engineProfile->setHttpCacheType(QWebEngineProfile::NoCache);
    }

    QObject *CookieStore(QObject *profile) override
    {
        auto *engineProfile = qobject_cast<QWebEngineProfile *>(profile);
        return engineProfile ? engineProfile->cookieStore() : nullptr;
    }

    WebEngineView *NewView(QWidget *parent, QObject *profile, bool delegating, WebEngineViewEvents *events) override
    {
        auto *engineProfile = qobject_cast<QWebEngineProfile *>(profile);
        if (!engineProfile)
            engineProfile = qobject_cast<QWebEngineProfile *>(PublicProfile());
        return new EngineView(parent, engineProfile, delegating, events);
    }

    void ReleasePages() override { ReleasePagesOfEveryView(); }

private:
    QPointer<QWebEngineProfile> m_public;
};

} // namespace

WebEngineFace *voq_webengine_face()
{
    static EngineFace face;
    return &face;
}
