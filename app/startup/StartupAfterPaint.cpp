#include "app/startup/StartupAfterPaint.h"

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/startup/AfterFirstPaint.h"
#include "app/startup/LogoLoad.h"
#include "app/startup/StartupPreparations.h"
#include "app/startup/Twins_Process_Caller.h"
#include "drivers/AllDataDriverManager.h"
#include "platform/Formats.h"
#include "platform/Registry.h"

#include <QGuiApplication>

#include <memory>

namespace {

void RefreshRegistryOnReturn()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // One read at a time: a read asked for while one runs would read the same.
    auto reading = std::make_shared<bool>(false);
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app, [app, reading](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive || *reading)
            return;
        *reading = true;
        Registry::Current()->Refresh(app, [reading] { *reading = false; });
    });
}

} // namespace

void StartAfterFirstPaintWork(bool startedByAutoStart)
{
    AfterFirstPaint::Run([startedByAutoStart] {
        // The archives' and thumbnails' library loads on a worker, before
        // the first of them is needed.
        Formats::Preload();
        // Set in memory; the settings writer writes them.
        RecordInstallPath();
        // Kept in memory at once; the settings' own thread writes it.
        MMSCMibSingleton<AppPaths>::instance()->RecordOpenTime();
        // The registry's values, read once at the start, are read again
        // whenever a person comes back to the program: another program (the
        // sibling tool's set-up run by hand) may have written them meanwhile.
        RefreshRegistryOnReturn();
        // The check answers later, queued; the listener and the catalogue
        // driver follow its answer, as they followed the check before.
        auto *check = new LogoLoad(startedByAutoStart);
        QObject::connect(check, &LogoLoad::updateChecked, check, [check](bool updaterStarted) {
            check->deleteLater();
            if (updaterStarted) {
                QCoreApplication::exit(0);
                return;
            }
            MMSCMibSingleton<Twins_Process_Caller>::instance()->Listen();
            MMSCMibSingleton<AllDataDriverManager>::instance()->StartCatalogueDriver();
        });
        check->CheckUpdate();
    });
}
