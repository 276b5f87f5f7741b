#include "app/startup/AfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

AfterFirstPaint::AfterFirstPaint(std::function<void()> work)
    : QObject(QCoreApplication::instance()), m_work(std::move(work))
{
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(kFallbackMs, this, [this] { Fire(); });
}

void AfterFirstPaint::Run(std::function<void()> work)
{
    new AfterFirstPaint(std::move(work));
}

bool AfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_queued && event->type() == QEvent::Paint && watched->isWidgetType()) {
        const auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow()) {
            // The paint of the window runs after this filter: the work goes
            // behind it, once what was queued while it painted has been
            // handled (a second turn of the event loop: what the paint queued
            // comes after this first turn's timer).
            m_queued = true;
            QTimer::singleShot(0, this, [this] { QTimer::singleShot(0, this, [this] { Fire(); }); });
        }
    }
    return QObject::eventFilter(watched, event);
}

void AfterFirstPaint::Fire()
{
    if (!m_work)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    const std::function<void()> work = std::move(m_work);
    m_work = nullptr;
    deleteLater();
    work();
}

#include "moc_AfterFirstPaint.cpp"
