/*
 * Adds a fixed size and one centred label to SelectableEntry, which handles the mouse, the
 * selected flag and the pictures.
 */
#include "widgets/kit/iconlabels/C_select_card.h"

#include <QGridLayout>
#include <QLabel>

C_select_card::C_select_card(int id)
    : SelectableEntry(id, {":/images/select_from_card_bg.png", ":/images/select_from_card_on_bg.png",
                           ":/images/select_from_card_selectbg.png", true})
{
    setCursor(Qt::PointingHandCursor);
    setFixedSize(80, 34);
    // No picture is set yet, so the card is filled from its palette until the first hover,
    // select() or unselect().
    setAutoFillBackground(true);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(QString::fromUtf8("选项A"));
    grid->addWidget(m_text, 0, 0, Qt::AlignCenter);
}

void C_select_card::setText(const QString &text)
{
    m_text->setText(text);
}

#include "moc_C_select_card.cpp"
