/*
 * Turns mouse events into row signals and passes the selection from row to row. A finished click
 * selects this row, then unselect_others walks the table's list, and the row selected before runs
 * its leaveEvent.
 */
#include "widgets/lists/rows/ListRowCore.h"

#include "widgets/lists/ListTableCore.h"

ListRowCore::ListRowCore(ListTableCore *table, QWidget *parent) : QWidget(parent), m_table(table)
{
}

bool ListRowCore::guarded() const
{
    return m_table && m_table->is_building();
}

void ListRowCore::enterEvent(QEvent *)
{
    if (!guarded())
        emit mouseIn();
}

void ListRowCore::leaveEvent(QEvent *)
{
    if (guarded())
        return;
    m_pressed = false;
    emit mouseOut();
}

void ListRowCore::mousePressEvent(QMouseEvent *event)
{
    // Comes before the guard, so the holders receive the press even during a build.
    if (m_passMouse)
        QWidget::mousePressEvent(event);
    if (guarded())
        return;
    m_pressed = true;
    emit dowm_clicked();
}

void ListRowCore::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_passMouse)
        QWidget::mouseReleaseEvent(event);
    if (guarded() || !m_pressed)
        return;
    // Slots called directly still see is_pressed() true, and must not delete the row, whose
    // members are written next.
    emit clicked();
    m_pressed = false;
    m_selected = true;
    unselect_others();
}

void ListRowCore::unselect_others()
{
    if (!m_table)
        return;
    const QList<QWidget *> rows = m_table->row_list();
    for (QWidget *row : rows) {
        if (row == this)
            continue;
        if (auto *other = qobject_cast<ListRowCore *>(row))
            other->unselect();
    }
}

void ListRowCore::unselect()
{
    if (!m_selected)
        return;
    // Cleared first, so a leaveEvent override already reads the row as unselected.
    m_selected = false;
    leaveEvent(nullptr);
}

#include "moc_ListRowCore.cpp"
