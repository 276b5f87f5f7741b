/*
 * Draws one region as a centred label and keeps its chosen state in the base class's selected
 * flag. Hovering changes the colour only while that flag is off. A click chooses the row and emits
 * its id and text; ChooseIfId then drops the choice of the other rows.
 */
#include "library/filters/dropdown/FoldableFilterRegion_RowItem.h"

#include "app/helpers/ThisStringCommon.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>

namespace {
namespace FILE_LOCAL {
const char kRestStyle[] = "color:rgb(158,158,158);font:14px;";
} // namespace FILE_LOCAL

const char kChosenStyle[] = "color:rgb(20,172,213);font:14px;";
}

FoldableFilterRegion_RowItem::FoldableFilterRegion_RowItem(QWidget *table)
    : IF_FoldableTagsFilter_RowItem(table)
    , m_table(table)
{
    BuildUi();
}

void FoldableFilterRegion_RowItem::BuildUi()
{
    setFixedHeight(26);
    m_label = new Clickable_QLabel(this);
    m_label->setTextFormat(Qt::PlainText);  // region names come from the server
    m_label->setFixedHeight(26);
    m_label->setStyleSheet(FILE_LOCAL::kRestStyle);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(2, 1);
    m_grid->addWidget(m_label, 0, 1);
    connect(m_label, &Clickable_QLabel::clicked, this, &FoldableFilterRegion_RowItem::slot_this_clicked);
}

void FoldableFilterRegion_RowItem::SetItemData(int id, const QString &text)
{
    m_id = id;
    m_label->setText(text);
    // Multiplying before halving keeps the half of an odd length: 4 gives 38 pixels, 5 gives 45.
    setFixedWidth(ThisStringCommon::Local8BitLength(text) * 14 / 2 + 10);
    SetChosen(id == 0);
}

void FoldableFilterRegion_RowItem::SetChosen(bool chosen)
{
    set_selected(chosen);
    m_label->setStyleSheet(chosen ? kChosenStyle : FILE_LOCAL::kRestStyle);
}

bool FoldableFilterRegion_RowItem::ChooseIfId(int id)
{
    // A row whose own id is passed stays as it is, since its click has already chosen it. With -2,
    // row 0 takes the first branch and a row with id 5 the second.
    if (id == -2 && m_id == 0)
        SetChosen(true);
    else if (id != m_id)
        SetChosen(false);
    return false;
}

void FoldableFilterRegion_RowItem::slot_this_clicked()
{
    // A row with a negative id ignores clicks, so -2 is not reported as a choice.
    if (m_id < 0)
        return;
    SetChosen(true);
    emit signal_this_clicked(m_id, m_label->text());
}

void FoldableFilterRegion_RowItem::enterEvent(QEvent *)
{
    if (!is_selected())
        m_label->setStyleSheet(kChosenStyle);
}

void FoldableFilterRegion_RowItem::leaveEvent(QEvent *)
{
    if (!is_selected())
        m_label->setStyleSheet(FILE_LOCAL::kRestStyle);
}
