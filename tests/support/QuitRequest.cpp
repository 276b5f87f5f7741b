#include "support/QuitRequest.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalBlocker>
#include <QTimer>

bool TakeQuitRequest()
{
    // A pending quit makes a new local loop return -1 at once.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&probe] { probe.exit(1); });
    if (probe.exec() != -1)
        return false;
    // The application's own loop clears the flag when it starts and ends. Its
    // end also tells aboutToQuit, on which process-wide objects let go of
    // what they hold for the rest of the process (the web engine's too): keep quiet.
    const QSignalBlocker quiet(qApp);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return true;
}
