/*
 * Draws one tag as a text label that changes colour under the pointer. A click on the label emits
 * the row's id and text. The row keeps no chosen state, so the methods that could show one do
 * nothing.
 */
#include "library/filters/foldable/FoldableTagsFilter_RowItem.h"

#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>

namespace {
namespace FILE_LOCAL {
const char kRestStyle[] = "color:rgb(137,151,164);font:14px;";
} // namespace FILE_LOCAL

const char kHoverStyle[] = "color:rgb(20,172,213);font:14px;";
}

FoldableTagsFilter_RowItem::FoldableTagsFilter_RowItem(QWidget *table)
    : IF_FoldableTagsFilter_RowItem(table)
    , m_table(table)
{
    // Called from the constructor, the virtual call runs this class's version, even when a derived
    // class overrides it.
    BuildUi();
}

void FoldableTagsFilter_RowItem::BuildUi()
{
    setFixedHeight(26);
    m_label = new Clickable_QLabel(this);
    m_label->setFixedHeight(26);
    m_label->setStyleSheet(FILE_LOCAL::kRestStyle);
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowStretch(2, 0);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 0);
    // The empty second column is the gap to the next tag, so the gap counts in the row's own
    // width.
    m_grid->setColumnMinimumWidth(1, 28);
    m_grid->addWidget(m_label, 1, 0);
    connect(m_label, &Clickable_QLabel::clicked, this, &FoldableTagsFilter_RowItem::slot_mbtn_album_name_clicked);
}

void FoldableTagsFilter_RowItem::SetItemData(int id, const QString &text)
{
    m_id = id;
    m_label->setText(text);
}

bool FoldableTagsFilter_RowItem::ChooseIfId(int)
{
    return false;
}

// Empty because the label's click is connected to slot_mbtn_album_name_clicked instead.
void FoldableTagsFilter_RowItem::slot_this_clicked()
{
}

void FoldableTagsFilter_RowItem::slot_mbtn_album_name_clicked()
{
    emit signal_this_clicked(m_id, m_label->text());
}

void FoldableTagsFilter_RowItem::enterEvent(QEvent *)
{
    m_label->setStyleSheet(kHoverStyle);
}

void FoldableTagsFilter_RowItem::leaveEvent(QEvent *)
{
    m_label->setStyleSheet(FILE_LOCAL::kRestStyle);
}
