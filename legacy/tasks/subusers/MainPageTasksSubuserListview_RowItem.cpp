/*
 * Draws one clickable name and colours its background by state. A click arrives from the base
 * class as clicked, turns the line grey and goes on as signal_this_clicked with the stored id. The
 * hover handlers change the colour only while is_selected() is false, so the grey of a chosen line
 * survives pointer moves.
 */
#include "legacy/tasks/subusers/MainPageTasksSubuserListview_RowItem.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/lists/Father_Table.h"

#include <QGridLayout>
#include <QLabel>

MainPageTasksSubuserListview_RowItem::MainPageTasksSubuserListview_RowItem(Father_Table *table, int)
    : Father_Table_Row(table, true)
    , m_table(table)
{
    setFixedHeight(24);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    m_name = new QLabel(this);
    // Keeps a name that contains markup from being rendered as rich text.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setFixedHeight(22);
    m_name->setAlignment(Qt::AlignVCenter);
    m_name->setStyleSheet("background-color:transparent;color:rgb(4,83,178);font:underline 12px;");
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Columns 0 and 2 are side margins of 20 and 16 pixels; the name's column takes the remaining
    // width.
    m_grid->setColumnMinimumWidth(0, 20);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(2, 16);
    m_grid->addWidget(m_name, 0, 1, Qt::AlignVCenter);
    connect(this, &ListRowCore::clicked, this, &MainPageTasksSubuserListview_RowItem::slot_this_clicked);
}

void MainPageTasksSubuserListview_RowItem::SetUser(int id, const QString &name)
{
    m_id = id;
    m_name->setText(name);
}

void MainPageTasksSubuserListview_RowItem::slot_this_clicked()
{
    ThisWidgetCommon::SetBackgroundColor(this, 190, 190, 190, 0);
    emit signal_this_clicked(m_id);
}

void MainPageTasksSubuserListview_RowItem::enterEvent(QEvent *event)
{
    Father_Table_Row::enterEvent(event);
    if (!is_selected())
        ThisWidgetCommon::SetBackgroundColor(this, 230, 230, 230, 0);
}

void MainPageTasksSubuserListview_RowItem::leaveEvent(QEvent *event)
{
    // With a null event there is no real pointer move to pass to the base class; only the colour
    // is set back.
    if (event)
        Father_Table_Row::leaveEvent(event);
    if (!is_selected())
        ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
}
