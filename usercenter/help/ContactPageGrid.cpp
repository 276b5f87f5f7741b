/*
 * Lays out a page as caption and value rows on a grid; the page owns the grid and the labels, so
 * this helper object may go away once the rows are added.
 */
#include "usercenter/help/ContactPageGrid.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QLabel>

namespace {

const int kRows = 4;

} // namespace

ContactPageGrid::ContactPageGrid(QWidget *page, int top, int left) : m_page(page), m_grid(new QGridLayout(page))
{
    ThisWidgetCommon::SetBackgroundColor(page, 242, 242, 242, 0);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, top);
    m_grid->setColumnMinimumWidth(0, left);
    m_grid->setColumnMinimumWidth(1, 75);
    m_grid->setColumnMinimumWidth(2, 35);
    m_grid->setColumnStretch(4, 1);
    // Rows 1, 3, 5, 7 hold the contact rows, the even ones between are gaps.
    for (int gap = 2; gap <= 2 * kRows; gap += 2)
        m_grid->setRowMinimumHeight(gap, 20);
    m_grid->setRowStretch(2 * kRows + 1, 1);
}

QLabel *ContactPageGrid::AddRow(int n, const QString &caption, QWidget *value, Qt::Alignment alignment)
{
    auto *label = new QLabel(caption, m_page);
    label->setStyleSheet(kContactCaptionStyle);
    // Row n maps to grid row 2n+1, so 0 gives 1 and 3 gives 7. Keep n within 0 to 3, as 4 would
    // land in the stretching row 9.
    m_grid->addWidget(label, 2 * n + 1, 1);
    if (value)
        m_grid->addWidget(value, 2 * n + 1, 3, alignment);
    return label;
}

QLabel *ContactPageGrid::Value(const QString &text) const
{
    auto *label = new QLabel(m_page);
    // QLabel would otherwise guess the format and could render text that looks like markup as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(kContactValueStyle);
    return label;
}
