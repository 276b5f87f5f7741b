/*
 * Keeps the selected flag and the background picture in step, and turns presses into clicked()
 * with the entry's current id. A press does not select the entry by itself: a listener has to call
 * select().
 */
#include "widgets/kit/iconlabels/SelectableEntry.h"

#include "widgets/kit/iconlabels/PaletteBackground.h"

SelectableEntry::SelectableEntry(int id, const Looks &looks) : QWidget(nullptr), m_id(id), m_looks(looks) {}

void SelectableEntry::select()
{
    m_selected = true;
    SetPaletteBackground(this, m_looks.selected);
}

void SelectableEntry::unselect()
{
    m_selected = false;
    SetPaletteBackground(this, m_looks.rest);
}

void SelectableEntry::mousePressEvent(QMouseEvent *)
{
    // An entry that does not follow the pointer emits even while selected.
    if (!m_looks.followsPointer || !m_selected)
        emit clicked(m_id);
}

// Left empty so that the release is not passed on to the parent.
void SelectableEntry::mouseReleaseEvent(QMouseEvent *) {}

void SelectableEntry::enterEvent(QEvent *)
{
    if (m_looks.followsPointer && !m_selected)
        SetPaletteBackground(this, m_looks.hover);
}

void SelectableEntry::leaveEvent(QEvent *)
{
    if (m_looks.followsPointer && !m_selected)
        SetPaletteBackground(this, m_looks.rest);
}

#include "moc_SelectableEntry.cpp"
