// The start-up work left until after the first window's paint runs after
// that paint and after what was queued while the window painted (by the
// window's own paint code and by another watcher of the paint), and once only.
#include "app/startup/AfterFirstPaint.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class LoggingWindow : public QWidget
{
public:
    explicit LoggingWindow(QStringList *log) : m_log(log) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        *m_log << "paint";
        QTimer::singleShot(0, this, [this] { *m_log << "queued by the paint"; });
    }

private:
    QStringList *m_log;
};

// Another watcher of window paints, installed before the work (its filter
// is asked after the work's): queues a note when it sees the first one.
class PaintWatcher : public QObject
{
public:
    explicit PaintWatcher(QStringList *log) : m_log(log) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            m_seen = true;
            QTimer::singleShot(0, this, [this] { *m_log << "queued by a watcher"; });
        }
        return false;
    }

private:
    QStringList *m_log;
    bool m_seen = false;
};

TEST(AfterFirstPaint, WorkRunsAfterThePaintAndWhatWasQueuedWhileItPainted)
{
    QStringList log;
    PaintWatcher watcher(&log);
    QCoreApplication::instance()->installEventFilter(&watcher);
    int runs = 0;
    AfterFirstPaint::Run([&] {
        ++runs;
        log << "work";
    });
    // Nothing painted yet: nothing ran.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);

    LoggingWindow window(&log);
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return runs == 1; }));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.first(), "paint");
    EXPECT_EQ(log.last(), "work") << log.join(", ").toStdString();
    EXPECT_TRUE(log.contains("queued by the paint"));
    EXPECT_TRUE(log.contains("queued by a watcher"));

    // Later paints and other windows run nothing again.
    LoggingWindow second(&log);
    second.resize(120, 80);
    second.show();
    window.repaint();
    ASSERT_TRUE(WaitUntil([&] { return log.count("paint") >= 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    QCoreApplication::instance()->removeEventFilter(&watcher);
}

} // namespace
