#pragma once

#include <QWidget>

class ListTableCore;

// What the four row bases share: mouse input turned into four signals, and a
// single selected row per table. Input is ignored while the row's table is
// building (rows see it only when a build runs a local event loop). A press
// arms the row, the next release while armed clicks it and selects it; leaving
// the row disarms it. The button and the release position are not examined.
class ListRowCore : public QWidget
{
    Q_OBJECT

public:
    // Clears the selection of every other row of the same table.
    void unselect_others();
    // When selected: clears it and calls the row's own leaveEvent with a null
    // event, so a subclass redraws its unhovered look (overrides of leaveEvent
    // must accept a null event).
    void unselect();
    bool is_selected() const { return m_selected; }
    void set_selected(bool on) { m_selected = on; }
    bool is_pressed() const { return m_pressed; }
    ListTableCore *table() const { return m_table; }

signals:
    void clicked();
    void mouseIn();
    void mouseOut();
    void dowm_clicked();

protected:
    // table may be null: such a row is never guarded and selects alone.
    // parent: where the row is made (a row made where it is shown is not
    // restyled by a move there).
    explicit ListRowCore(ListTableCore *table, QWidget *parent = nullptr);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

    // Press and release also reach QWidget's own handler first, which leaves
    // them ignored, so the widgets that hold the list receive them as well.
    bool m_passMouse = false;

private:
    bool guarded() const;

    bool m_pressed = false;
    bool m_selected = false;
    ListTableCore *m_table = nullptr;
};
