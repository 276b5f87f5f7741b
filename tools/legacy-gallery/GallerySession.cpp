/*
 * Runs the start-up steps in a fixed order, then signs in on two services one after the other and
 * has the hub load the session's data. A failure at either sign-in stops the sequence there, so
 * the data load only follows two successes. Messages the hub raises come back through a slot that
 * writes them to standard output.
 */
#include "GallerySession.h"

#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "app/startup/AppStartup.h"
#include "app/startup/StartupHousekeeping.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "shell/UiDriverManager.h"

#include <QTextCodec>

#include <cstdio>

void VoqInitResources();

GallerySession::GallerySession()
    : m_gbk(QTextCodec::codecForName("GBK"))
{
}

void GallerySession::Prepare()
{
    VoqInitResources();
    AppStartup::PrepareTextCodecs();
    MigrateUserDataFolder();
    AppStartup::SetUserDataDir();
    ServerConfig::LoadOnce();
    AppStartup::SetAppDir();
    MMSCMibSingleton<AppPaths>::instance();
    MMSCMibSingleton<UiDriverManager>::instance()->Init();
}

bool GallerySession::SignIn(const QString &account, const QString &password, QString *error)
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    // Connected ahead of the sign-ins and the data load so that bubbles raised during them are
    // caught; being queued, they are printed once the event loop runs.
    connect(hub, &UiDriverManager::signal_ShowMessageToTrayIconBubble, this, &GallerySession::PrintBubble,
            Qt::QueuedConnection);
    Login2_DataDriver *rest = MMSCMibSingleton<Login2_DataDriver>::instance();
    if (!rest->DoLogin(account, password)) {
        *error = QStringLiteral("sign-in on the REST host failed for %1").arg(account);
        return false;
    }
    // Uses the name the first driver gives after its sign-in, not the typed account, so the two
    // sign-ins cannot swap places.
    if (!MMSCMibSingleton<Login_DataDriver>::instance()->DoLogin(rest->GetName(), password)) {
        *error = QStringLiteral("sign-in on the account service failed for %1").arg(account);
        return false;
    }
    hub->LoadDataAfterLogin();
    return true;
}

void GallerySession::PrintBubble(int, QString title, QString message, QString)
{
    const QByteArray line = m_gbk->fromUnicode(title + "|" + message + "\n");
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}
