/*
 * Lays out one button per letter and keeps at most one of them selected. Letters and buttons are
 * stored under the same index, 0 to 25, which is also the button's id, so a click leads back to
 * its letter.
 */
#include "library/filters/brands/PhonicsFilter.h"

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>

PhonicsFilter::PhonicsFilter(QWidget *parent) : QLabel(parent), m_parent(parent)
{
    for (int i = 0; i < 26; ++i)
        m_letters.insert(i, QString(QChar('A' + i)));
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    for (auto it = m_letters.constBegin(); it != m_letters.constEnd(); ++it) {
        const int i = it.key();
        auto *button = new MyButtonAlphaBack(this, 1, false);
        button->setStyles(".MyButtonAlphaBack{border:1px solid rgb(20,172,213);}",
                          ".MyButtonAlphaBack{border:1px solid transparent;}");
        button->setTextStyle("color: rgb(68,68,68);font:14px;");
        button->setText(it.value());
        button->setId(i);
        button->setFixedSize(24, 24);
        connect(button, &MyButtonAlphaBack::Iclicked, this, &PhonicsFilter::slot_item_clicked);
        // Letter i sits in column 2i with a 10 pixel gap in column 2i + 1: C, index 2, uses
        // columns 4 and 5.
        m_grid->setColumnStretch(2 * i, 0);
        m_grid->addWidget(button, 0, 2 * i);
        m_grid->setColumnStretch(2 * i + 1, 0);
        m_grid->setColumnMinimumWidth(2 * i + 1, 10);
        m_buttons.insert(i, button);
    }
    // The column after the last gap (51) takes the spare width and keeps the letters together on
    // the left.
    m_grid->setColumnStretch(52, 1);
}

void PhonicsFilter::slot_item_clicked(int index)
{
    for (auto it = m_buttons.constBegin(); it != m_buttons.constEnd(); ++it)
        it.value()->setSelected(it.key() == index);
    // An index outside 0 to 25 would yield an empty string, which the brand tables take as every
    // letter.
    emit signal_now_select(m_letters.value(index));
}

void PhonicsFilter::Slot_ClearSelected()
{
    for (MyButtonAlphaBack *button : m_buttons)
        button->setSelected(false);
}
