#include "StageFormsHost.h"

#include "app/AppPaths.h"
#include "app/ServerConfig.h"
#include "app/startup/AppStartup.h"
#include "app/startup/StartupHousekeeping.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "drivers/settings/QSS_DataDriver.h"
#include "formats/FormatsEntry.h"
#include "platform/Formats.h"
#include "shell/UiDriverManager.h"
#include "usercenter/materials/UserCenterPageMat.h"

#include "webengine/WebEngineEntry.h"
#include "widgets/kit/web/WebEngine.h"
#include <QApplication>
#include <QTextStream>

void VoqInitResources();

// voq-stage-forms [--account A --password P] [--album ID] <popup key> [argument text]
// Signs in on both services of the configured platform (servers.ini), runs
// the session's data loads, shows the overlay window and opens the key with
// the argument text. --album sets the group whose materials page is open
// (what an edit of a material reads). --page materials puts the user centre's
// "我的素材库" page under the overlay, shown and reloaded; the key "-" then
// opens no popup: the page's own buttons open them.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Linked with the web engine and the formats: no library to look for
    // beside this tool.
    WebEngine::Provide(voq_webengine_face());
    Formats::Provide(voq_formats_face());
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    QString account = "demo", password = "demo123";
    int album = 0;
    QString underPage;
    while (!args.isEmpty() && args.first().startsWith("--")) {
        const QString option = args.takeFirst();
        if (args.isEmpty()) {
            err << "option " << option << " needs a value\n";
            return 2;
        }
        const QString value = args.takeFirst();
        if (option == "--account")
            account = value;
        else if (option == "--password")
            password = value;
        else if (option == "--album")
            album = value.toInt();
        else if (option == "--page")
            underPage = value;
        else {
            err << "unknown option " << option << "\n";
            return 2;
        }
    }
    if (args.isEmpty()) {
        err << "voq-stage-forms [--account A --password P] [--album ID] <popup key> [argument text]\n";
        return 2;
    }

    VoqInitResources();
    AppStartup::PrepareTextCodecs();
    MigrateUserDataFolder();
    AppStartup::SetUserDataDir();
    ServerConfig::LoadOnce();
    AppStartup::SetAppDir();
    MMSCMibSingleton<AppPaths>::instance();
    MMSCMibSingleton<QSS_DataDriver>::instance();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->Init();

    Login2_DataDriver *rest = MMSCMibSingleton<Login2_DataDriver>::instance();
    if (!rest->DoLogin(account, password)
        || !MMSCMibSingleton<Login_DataDriver>::instance()->DoLogin(rest->GetName(), password)) {
        err << "sign-in failed for " << account << "\n";
        return 1;
    }
    hub->LoadDataAfterLogin();
    MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(album);

    StageFormsHost host;
    if (underPage == "materials") {
        auto *materials = new UserCenterPageMat(&host);
        materials->setGeometry(host.rect());
        materials->lower();
        materials->Refresh();
    }
    host.show();
    if (args.at(0) != "-")
        hub->Slot_ShowFormOnStageLevelByKeyName(args.at(0), args.value(1));
    return app.exec();
}
