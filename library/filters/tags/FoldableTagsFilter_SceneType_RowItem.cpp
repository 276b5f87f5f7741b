/*
 * Shows a mark and a text as one clickable choice. A click on either part marks the segment at
 * once and sends its id and text; the chooser then clears the others through UnchooseIfNotId. The
 * state of the mark is the only record of the choice: 2 is chosen, 1 is not.
 */
#include "library/filters/tags/FoldableTagsFilter_SceneType_RowItem.h"

#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QFontMetrics>
#include <QGridLayout>

FoldableTagsFilter_SceneType_RowItem::FoldableTagsFilter_SceneType_RowItem(QWidget *chooser)
    : QWidget(chooser)
    , m_chooser(chooser)
{
    setFixedSize(75, 24);
    m_mark = new My_button_Style_B(2, this);
    m_mark->setImage(":images/voqvr/main/v1/btn_type_chooser.png");
    m_mark->setState(1);
    m_text = new Clickable_QLabel(this);
    m_text->setStyleSheet("color:rgb(136,136,136);font:12px;");
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setRowStretch(0, 0);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowStretch(2, 0);
    m_grid->setColumnMinimumWidth(0, 5);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnMinimumWidth(2, 4);
    m_grid->setColumnStretch(3, 0);
    m_grid->setColumnStretch(4, 1);
    m_grid->setColumnMinimumWidth(5, 5);
    m_grid->addWidget(m_mark, 1, 1);
    m_grid->addWidget(m_text, 1, 4);
    connect(m_mark, &My_button::clicked, this, &FoldableTagsFilter_SceneType_RowItem::slot_this_clicked);
    connect(m_text, &Clickable_QLabel::clicked, this, &FoldableTagsFilter_SceneType_RowItem::slot_this_clicked);
}

void FoldableTagsFilter_SceneType_RowItem::SetItemData(int id, const QString &text)
{
    m_id = id;
    m_text->setText(text);
    // As wide as its mark, text and margins: "精装场景" takes the 75 pixels,
    // "免费" less, a longer name more (at 75 it was cut).
    m_text->ensurePolished();
    // Polishing has applied the 12px style-sheet font by now, so the metrics measure the font that
    // is drawn. The 5, 4 and 5 match the minimum widths of columns 0, 2 and 5, 14 pixels in all.
    setFixedWidth(5 + m_mark->width() + 4 + QFontMetrics(m_text->font()).horizontalAdvance(text) + 5);
    // Id 0 starts chosen, which matches the chooser's initial m_choosedId of 0.
    if (id == 0)
        SetChosen(true);
}

bool FoldableTagsFilter_SceneType_RowItem::UnchooseIfNotId(int id)
{
    if (id == m_id)
        return false;
    // The result true means only that the id differs; the segment may have been unchosen already.
    SetChosen(false);
    return true;
}

void FoldableTagsFilter_SceneType_RowItem::SetChosen(bool chosen)
{
    m_mark->setState(chosen ? 2 : 1);
}

bool FoldableTagsFilter_SceneType_RowItem::IsChosen() const
{
    return m_mark->state() == 2;
}

QString FoldableTagsFilter_SceneType_RowItem::Text() const
{
    return m_text->text();
}

void FoldableTagsFilter_SceneType_RowItem::slot_this_clicked()
{
    // The segment marks itself before the signal, because the chooser's slot only clears other
    // segments and does not mark this one.
    SetChosen(true);
    emit signal_this_clicked(m_id, m_text->text());
}
