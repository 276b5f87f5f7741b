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
    // end also tells aboutToQuit, on which WebKit stops its timers for good,
    // so every later web page in this process would stand still: keep quiet.
    const QSignalBlocker quiet(qApp);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    return true;
}
