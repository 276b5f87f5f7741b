/*
 * Slides a strip that is wider than its frame by means of two buttons. After each build the strip
 * signals whether the buttons are needed; a click then changes only the strip's x. That x runs
 * from 0, the left end, down to VisibleWidth minus the strip's width.
 */
#include "legacy/bars/HorizontalBarFilterMenu.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/bars/HorizontalBar_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

#include <algorithm>

HorizontalBarFilterMenu::HorizontalBarFilterMenu(int pageId, QWidget *parent, int furtherValue)
    : QWidget(parent)
    , m_parent(parent)
    , m_furtherValue(furtherValue)
    , m_pageId(pageId)
{
    setFixedHeight(33);
    m_spareGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_spareGrid);
    m_container = new QWidget(this);
    m_container->setFixedWidth(770);
    // The strip is a plain child of m_container and sits in no layout, so the x set by a click is
    // not overwritten by a layout pass.
    m_strip = new HorizontalBar_ViewTable(m_container, pageId, furtherValue);
    // As high as the bar, so its 33-pixel items are not clipped.
    m_strip->setGeometry(0, 0, 33, 33);
    m_left = new My_button(2, this);
    m_left->setImage(":/images/voq/main/bg_side_filter_to_left.png");
    m_right = new My_button(2, this);
    m_right->setImage(":/images/voq/main/bg_side_filter_to_right.png");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 36);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 0);
    m_grid->setColumnMinimumWidth(2, 36);
    m_grid->addWidget(m_left, 0, 0, Qt::AlignCenter);
    m_grid->addWidget(m_container, 0, 1);
    m_grid->addWidget(m_right, 0, 2, Qt::AlignCenter);

    connect(m_left, &My_button::clicked, this, &HorizontalBarFilterMenu::slot_click_btn_to_left);
    connect(m_right, &My_button::clicked, this, &HorizontalBarFilterMenu::slot_click_btn_to_right);
    connect(m_strip, &HorizontalBar_ViewTable::signal_is_show_move_button, this,
            &HorizontalBarFilterMenu::slot_show_move_button);
    m_left->hide();
    m_right->hide();
}

// The layout kept aside sits in no layout, so nothing else deletes it.
HorizontalBarFilterMenu::~HorizontalBarFilterMenu()
{
    delete m_spareGrid;
}

void HorizontalBarFilterMenu::Reload()
{
    m_strip->start_load(0);
}

void HorizontalBarFilterMenu::slot_show_move_button(bool show)
{
    m_left->setVisible(show);
    m_right->setVisible(show);
}

void HorizontalBarFilterMenu::slot_click_btn_to_left()
{
    if (m_strip->width() <= HorizontalBar_ViewTable::VisibleWidth)
        return;
    const int x = m_strip->x();
    if (x == 0)
        return;
    // x is negative once moved, so -x is the distance back: from -20 the step is min(20, 30) = 20
    // and ends at 0. The int cast gives std::min two arguments of one type.
    MoveStripTo(x + std::min(-x, int(Step)));
}

void HorizontalBarFilterMenu::slot_click_btn_to_right()
{
    if (m_strip->width() <= HorizontalBar_ViewTable::VisibleWidth)
        return;
    const int x = m_strip->x();
    // Pixels still to come on the right: an 850 px strip at 0 has 70, so clicks move it to -30,
    // -60 and -70, where d is 0 and further clicks do nothing.
    const int d = x + m_strip->width() - HorizontalBar_ViewTable::VisibleWidth;
    if (d == 0)
        return;
    MoveStripTo(x - std::min(d, int(Step)));
}

void HorizontalBarFilterMenu::MoveStripTo(int x)
{
    m_strip->setGeometry(x, m_strip->y(), m_strip->width(), m_strip->height());
}
