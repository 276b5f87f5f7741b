#include "support/AccessibleEvents.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace {

QList<QPair<QAccessible::Event, const QObject *>> &Seen()
{
    static QList<QPair<QAccessible::Event, const QObject *>> seen;
    return seen;
}

QPlatformAccessibility *Platform()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    return integration ? integration->accessibility() : nullptr;
}

} // namespace

AccessibleEvents::AccessibleEvents()
{
    Seen().clear();
    m_previous = QAccessible::installUpdateHandler(&AccessibleEvents::Record);
    m_wasActive = QAccessible::isActive();
    if (QPlatformAccessibility *platform = Platform())
        platform->setActive(true);
}

AccessibleEvents::~AccessibleEvents()
{
    if (QPlatformAccessibility *platform = Platform())
        platform->setActive(m_wasActive);
    QAccessible::installUpdateHandler(m_previous);
    Seen().clear();
}

int AccessibleEvents::Count(QAccessible::Event type, const QObject *object) const
{
    int n = 0;
    for (const auto &event : Seen())
        n += event.first == type && event.second == object ? 1 : 0;
    return n;
}

void AccessibleEvents::Record(QAccessibleEvent *event)
{
    Seen().append({event->type(), event->object()});
}
