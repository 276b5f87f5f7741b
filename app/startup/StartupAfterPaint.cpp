#include "app/startup/StartupAfterPaint.h"

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/startup/AfterFirstPaint.h"
#include "app/startup/LogoLoad.h"
#include "app/startup/StartupPreparations.h"
#include "app/startup/Twins_Process_Caller.h"
#include "drivers/AllDataDriverManager.h"
#include "platform/Formats.h"

#include <QCoreApplication>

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
