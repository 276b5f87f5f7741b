// Where the mouse on a drag handle goes: a title bar hands presses, moves and
// releases to its window's drag handlers; the drag bridge hands presses and
// moves to its target's own handlers (the target's verdict stands: what it
// ignores goes on to the bridge's parent) and lets releases go on; a handle
// with nowhere to hand them ignores them all, so the parent gets them.
#include "widgets/kit/windows/BridgingDragWidget.h"
#include "widgets/kit/windows/DragHandle.h"

#include "support/MouseDrag.h"

#include <QMouseEvent>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Logs the mouse events that reach its own handlers and its drag handlers.
class DragHandleRecorder : public QWidget
{
public:
    DragHandleRecorder(const QString &name, QStringList *log, bool ignores = false)
        : m_name(name), m_log(log), m_ignores(ignores)
    {
    }

    void dragPress(QMouseEvent *) { *m_log << m_name + " drag press"; }
    void dragMove(QMouseEvent *) { *m_log << m_name + " drag move"; }
    void dragRelease(QMouseEvent *) { *m_log << m_name + " drag release"; }

protected:
    void mousePressEvent(QMouseEvent *event) override { Record("press", event); }
    void mouseMoveEvent(QMouseEvent *event) override { Record("move", event); }
    void mouseReleaseEvent(QMouseEvent *event) override { Record("release", event); }

private:
    void Record(const char *what, QMouseEvent *event)
    {
        *m_log << m_name + " " + what;
        if (m_ignores)
            event->ignore();
    }

    QString m_name;
    QStringList *m_log;
    bool m_ignores;
};

} // namespace

TEST(DragHandle, EachHandleHandsThePressMoveAndReleaseWhereItAlwaysHas)
{
    QStringList log;
    DragHandleRecorder window("window", &log);
    DragHandleRecorder target("target", &log);
    DragHandleRecorder ignoringTarget("target", &log, true);
    struct Case
    {
        const char *name;
        std::function<DragHandle *(QWidget *parent)> make;
        QStringList expected;
    } cases[] = {
        {"title bar",
         [&](QWidget *parent) {
             auto *bar = new DragHandle(parent);
             bar->handDragsTo(&window);
             return bar;
         },
         {"window drag press", "window drag move", "window drag release"}},
        {"bridge to a target",
         [&](QWidget *parent) {
             auto *bridge = new BridgingDragWidget(parent);
             bridge->setDragTarget(&target);
             return bridge;
         },
         {"target press", "target move", "window release"}},
        {"bridge to a target that ignores the mouse",
         [&](QWidget *parent) {
             auto *bridge = new BridgingDragWidget(parent);
             bridge->setDragTarget(&ignoringTarget);
             return bridge;
         },
         {"target press", "window press", "target move", "window move", "window release"}},
        {"bridge without a target", [](QWidget *parent) { return new BridgingDragWidget(parent); },
         {"window press", "window move", "window release"}},
        {"bridge whose target was taken away",
         [&](QWidget *parent) {
             auto *bridge = new BridgingDragWidget(parent);
             bridge->setDragTarget(&target);
             bridge->setDragTarget(nullptr);
             return bridge;
         },
         {"window press", "window move", "window release"}},
        {"handle without handlers", [](QWidget *parent) { return new DragHandle(parent); },
         {"window press", "window move", "window release"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        std::unique_ptr<DragHandle> handle(c.make(&window));
        handle->setGeometry(0, 0, 60, 30);
        MouseDrag(handle.get(), QPoint(110, 110), QPoint(160, 210));
        EXPECT_EQ(log, c.expected) << log.join(", ").toStdString();
    }
}
