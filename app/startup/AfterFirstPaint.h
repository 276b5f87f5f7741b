#pragma once

#include <QObject>

#include <functional>

// Runs start-up work that the first window need not wait for (the update
// check's round trip, the install-path records, the single-instance listener)
// once the first top-level window has painted, so the person sees the window
// first. A start that shows no window (started hidden at log-on) runs it when
// the event loop has been idle for a moment. Runs the work once and deletes
// itself.
class AfterFirstPaint : public QObject
{
    Q_OBJECT
public:
    // The longest wait for a paint before the work runs anyway.
    static constexpr int kFallbackMs = 1500;

    static void Run(std::function<void()> work);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AfterFirstPaint(std::function<void()> work);
    void Fire();

    std::function<void()> m_work;
    bool m_queued = false;
};
