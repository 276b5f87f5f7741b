/*
 * Draws one entry of the drop-down list and switches its text between a grey and a blue look. The
 * blue look serves both the chosen row and the row under the mouse, while the selected flag tells
 * them apart. A click marks the row and reports its id and text.
 */
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/Father_Table.h"

#include <QGridLayout>

namespace {
const char kNormalLook[] = "color:rgb(158,158,158);font:14px;";
const char kChosenLook[] = "color:rgb(20,172,213);font:14px;";
}

DropDownFilterListMenu_ViewTable_RowItem::DropDownFilterListMenu_ViewTable_RowItem(Father_Table *table, int listKey)
    : Father_Table_Row(table, listKey != 0)
    , m_table(table)
{
    setFixedHeight(36);
    m_name = new Clickable_QLabel(this);
    m_name->setFixedSize(58, 36);
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setStyleSheet(kNormalLook);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(m_name, 0, 0, Qt::AlignCenter);
    connect(m_name, &Clickable_QLabel::clicked, this, &DropDownFilterListMenu_ViewTable_RowItem::slot_mbtn_album_name_clicked);
}

void DropDownFilterListMenu_ViewTable_RowItem::SetItem(int id, const QString &name)
{
    m_id = id;
    m_name->setText(name);
    // A freshly built list starts with the all-entry chosen, matching the pop-up's chosen id of 0.
    if (id == 0) {
        set_selected(true);
        ShowChosen(true);
    }
}

void DropDownFilterListMenu_ViewTable_RowItem::ShowChosen(bool chosen)
{
    ThisWidgetCommon::SetStyleSheetIfNew(m_name, chosen ? kChosenLook : kNormalLook);
}

bool DropDownFilterListMenu_ViewTable_RowItem::IsChosenLook() const
{
    // Compares the style text itself, so it is also true for a row that is merely hovered.
    return m_name->styleSheet() == kChosenLook;
}

void DropDownFilterListMenu_ViewTable_RowItem::ChooseIfId(int id)
{
    // For -2 the row with id 0 becomes chosen, and a row with id 5 falls through and is cleared.
    if (id == -2 && m_id == 0) {
        set_selected(true);
        ShowChosen(true);
        return;
    }
    // A row whose id matches is left as it is, not selected: for id 5, row 5 keeps its state and
    // the others are cleared.
    if (m_id != id) {
        set_selected(false);
        ShowChosen(false);
    }
}

void DropDownFilterListMenu_ViewTable_RowItem::slot_this_clicked()
{
}

void DropDownFilterListMenu_ViewTable_RowItem::slot_mbtn_album_name_clicked()
{
    // A negative id still reports the click but never takes the chosen state.
    if (m_id >= 0) {
        unselect_others();
        set_selected(true);
        ShowChosen(true);
    }
    emit signal_this_clicked(m_id, m_name->text());
}

void DropDownFilterListMenu_ViewTable_RowItem::enterEvent(QEvent *)
{
    // Hovering changes the look only, so leaving can restore grey; a selected row stays blue
    // throughout.
    if (!is_selected())
        ShowChosen(true);
}

void DropDownFilterListMenu_ViewTable_RowItem::leaveEvent(QEvent *)
{
    if (!is_selected())
        ShowChosen(false);
}
