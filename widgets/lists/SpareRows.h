#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Rows made ahead on the GUI thread, a little after a list has shown its
// page: a list whose page is replaced takes its new rows ready-made (built,
// styled, their own layouts set) instead of making them while the user waits
// for the page.
//
// A spare is a hidden child of the rows' parent widget, in no layout and in
// no table's row list; a taken one belongs to its taker, who adds it to the
// layout, gives it its data and shows it. A timer makes the spares: the first
// `delayMs` after the latest Refill, then one a turn of the event loop, so
// the GUI thread is held for one row at a time, never for all of them.
class SpareRows : public QObject
{
    Q_OBJECT

public:
    using Maker = std::function<QWidget *()>;

    // `make` answers a new row (any parent); it is made a child of `parent`.
    SpareRows(QWidget *parent, int count, Maker make, int delayMs = 300);
    ~SpareRows() override;

    // A spare row, or nullptr when none is ready.
    QWidget *Take();
    // Makes the missing spares, from `delayMs` on.
    void Refill();
    // Makes the missing spares from the next turn on, without the pause.
    void MakeNow();
    // Makes none until the next Refill or MakeNow.
    void Hold();
    int Ready() const;

private:
    void MakeOne();

    QPointer<QWidget> m_parent;
    int m_count;
    Maker m_make;
    QList<QPointer<QWidget>> m_spares;
    QTimer m_timer;
    int m_delayMs;
};
