#pragma once

#include <QAccessible>
#include <QList>
#include <QPair>

class QObject;

// Records what the accessibility layer tells assistive tools while it lives:
// it turns the platform's accessibility on, as a running screen reader does
// (Qt sends no event at all while it is off, and the offscreen platform never
// turns it on), and takes every event in place of the platform's bridge.
// Everything as it was at its end.
class AccessibleEvents
{
public:
    AccessibleEvents();
    ~AccessibleEvents();
    AccessibleEvents(const AccessibleEvents &) = delete;
    AccessibleEvents &operator=(const AccessibleEvents &) = delete;

    // Events of the type about the object, so far.
    int Count(QAccessible::Event type, const QObject *object) const;

private:
    static void Record(QAccessibleEvent *event);

    QAccessible::UpdateHandler m_previous = nullptr;
    bool m_wasActive = false;
};
