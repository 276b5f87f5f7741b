#pragma once

#include <QWidget>

class QEvent;
class QMouseEvent;

// What the older kit's selectable entries (group entries, point entries,
// option cards) share: an id, a selected flag and a background picture for
// each state. An entry that follows the pointer shows its hover picture while
// not selected, and ignores the mouse while selected; one that does not
// follow it emits clicked(int) on every press and keeps its picture on a
// hover. The owner of a group selects the pressed entry and unselects the
// others.
class SelectableEntry : public QWidget
{
    Q_OBJECT

public:
    // The background pictures (resource paths) and the pointer rule.
    struct Looks {
        const char *rest;     // after unselect() and, when following the pointer, a leave
        const char *hover;    // while the pointer is over it (when following it)
        const char *selected; // after select()
        bool followsPointer;
    };

    void select();
    void unselect();
    void setId(int id) { m_id = id; }
    int id() const { return m_id; }
    bool isSelected() const { return m_selected; }

signals:
    void clicked(int i);

protected:
    SelectableEntry(int id, const Looks &looks);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    int m_id = 0;
    bool m_selected = false;
    Looks m_looks;
};
