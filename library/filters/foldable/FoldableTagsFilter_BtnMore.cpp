/*
 * Joins a text and an arrow button into one clickable label. The arrow's click is forwarded as the
 * label's own clicked signal, and the pointer entering or leaving the whole widget changes text
 * colour and arrow frame together.
 */
#include "library/filters/foldable/FoldableTagsFilter_BtnMore.h"

#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

FoldableTagsFilter_BtnMore::FoldableTagsFilter_BtnMore(QWidget *parent) : Clickable_QLabel(parent)
{
    setFixedSize(48, 14);
    m_text = new QLabel(QStringLiteral("更多"), this);
    m_text->setAlignment(Qt::AlignVCenter);
    m_text->setStyleSheet("color:rgb(137,151,162);font:14px;");
    m_arrow = new My_button_Style_B(2, this);
    m_arrow->setImage(":images/voqvr/main/v1/btn_drop_down.png");
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->setColumnMinimumWidth(2, 8);
    m_grid->setColumnStretch(3, 0);
    m_grid->addWidget(m_text, 0, 1);
    m_grid->addWidget(m_arrow, 0, 3);
    // The arrow has a clicked signal of its own; the page connects only to this widget's.
    connect(m_arrow, &My_button::clicked, this, &FoldableTagsFilter_BtnMore::clicked);
    // "更多" at 14 pixels needs 28 of the 48: the button grows to hold it,
    // the gap and the arrow.
    m_text->ensurePolished();
    // Polishing first makes font() the style sheet's 14 pixel one, so the measured width is right.
    // A text of 28 and an arrow of 20 need 28 + 8 + 20 = 56; with an arrow of 12 or less the width
    // stays 48.
    setFixedWidth(qMax(width(), QFontMetrics(m_text->font()).horizontalAdvance(m_text->text()) + 8 + m_arrow->width()));
}

void FoldableTagsFilter_BtnMore::enterEvent(QEvent *event)
{
    Clickable_QLabel::enterEvent(event);
    m_text->setStyleSheet("color:rgb(20,172,213);font:14px;");
    m_arrow->setState(2);
}

void FoldableTagsFilter_BtnMore::leaveEvent(QEvent *event)
{
    Clickable_QLabel::leaveEvent(event);
    m_text->setStyleSheet("color:rgb(137,151,162 );font:14px;");
    m_arrow->setState(1);
}
