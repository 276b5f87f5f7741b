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
        RecordInstallPath();
        MMSCMibSingleton<AppPaths>::instance()->RecordOpenTime();
        LogoLoad logoLoad(startedByAutoStart);
        if (logoLoad.CheckUpdateNow()) {
            QCoreApplication::exit(0);
            return;
        }
        MMSCMibSingleton<Twins_Process_Caller>::instance()->Listen();
        MMSCMibSingleton<AllDataDriverManager>::instance()->StartCatalogueDriver();
    });
}
