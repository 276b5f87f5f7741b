#include "platform/WorkArea.h"

#include <QGuiApplication>
#include <QMutex>
#include <QScreen>

namespace {

QMutex g_areaMutex;
QRect g_area;

} // namespace

namespace WorkArea {

QRect Available()
{
    {
        QMutexLocker lock(&g_areaMutex);
        if (!g_area.isEmpty())
            return g_area;
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void SetForTests(const QRect &area)
{
    QMutexLocker lock(&g_areaMutex);
    g_area = area;
}

} // namespace WorkArea
