/*
 * Puts a head with two status tabs and a refresh button over the project list, and keeps the
 * chosen status for both. A tab click stores the status first and then has the list filter by it,
 * while the refresh button starts a new load for the stored status. The list does the fetching and
 * the building of rows; this class only decides which of the two is asked for.
 */
#include "legacy/mini/MiniMainTasksListView.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/mini/MiniMainTasksList_ViewTable.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>

// Created without a Qt parent; the layout of the middle area adopts it when it is added there.
MiniMainTasksListView::MiniMainTasksListView(QWidget *owner)
    : QWidget(nullptr)
    , m_owner(owner)
{
    m_head = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_head, ":images/voq/mini/tasks/bg_task_head.png", 0, true);
    m_working = new My_button_Style_B(2, m_head);
    m_working->setImage(":images/voq/mini/tasks/btn_task_working.png");
    m_done = new My_button_Style_B(2, m_head);
    m_done->setImage(":images/voq/mini/tasks/btn_task_done.png");
    m_refresh = new My_button(1, m_head);
    m_refresh->setToolTip(QStringLiteral("刷新项目列表"));
    m_refresh->setImage(":images/voq/mini/tasks/btn_refresh_task_list.png");
    m_division = new QWidget(m_head);
    ThisWidgetCommon::SetBackgroundPixmap(m_division, ":images/voq/mini/tasks/bg_division.png", 0, true);
    m_list = new MiniMainTasksList_ViewTable(this);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 35);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_head, 0, 0);
    m_grid->addWidget(m_list, 1, 0);

    m_headGrid = new QGridLayout(m_head);
    ThisWidgetCommon::ZeroGridLayout(m_headGrid);
    // Only the empty column 6 stretches, which pushes the refresh button in column 7 to the right
    // edge and keeps the tabs in columns 1 and 5 together on the left.
    for (int column = 0; column <= 7; ++column)
        m_headGrid->setColumnStretch(column, column == 6 ? 1 : 0);
    m_headGrid->setColumnMinimumWidth(0, 10);
    m_headGrid->setColumnMinimumWidth(2, 20);
    m_headGrid->setColumnMinimumWidth(4, 20);
    m_headGrid->addWidget(m_working, 0, 1, Qt::AlignCenter);
    m_headGrid->addWidget(m_division, 0, 3, Qt::AlignCenter);
    m_headGrid->addWidget(m_done, 0, 5, Qt::AlignCenter);
    m_headGrid->addWidget(m_refresh, 0, 7, Qt::AlignCenter);

    connect(m_refresh, &My_button::clicked, this, &MiniMainTasksListView::slot_mbtn_tasks_refresh_clicked);
    connect(m_working, &My_button::clicked, this, &MiniMainTasksListView::slot_mbtn_tasks_working_clicked);
    connect(m_done, &My_button::clicked, this, &MiniMainTasksListView::slot_mbtn_tasks_done_clicked);
    // Needs both tab buttons to exist. It sets the status to 0 and the tab pictures but loads
    // nothing, so the list waits for the first refresh or tab click.
    SelectStatusTab(true);
}

void MiniMainTasksListView::SelectStatusTab(bool inProgress)
{
    // State 2 is the chosen picture and 1 the rest picture, so exactly one tab looks chosen. For
    // the done tab the status becomes 1, the working tab gets state 1 and the done tab state 2.
    m_status = inProgress ? 0 : 1;
    m_working->setState(inProgress ? 2 : 1);
    m_done->setState(inProgress ? 1 : 2);
}

void MiniMainTasksListView::RebuildFromCache()
{
    m_list->SetStatusFilter(m_status);
}

void MiniMainTasksListView::slot_mbtn_tasks_refresh_clicked()
{
    // Loads for the current status, so a refresh on the done tab stays on the done projects.
    m_list->start_load(m_status);
}

void MiniMainTasksListView::slot_mbtn_tasks_working_clicked()
{
    // Must come before the filter call, which reads the status set here; in the other order the
    // list would show the previous tab's projects.
    SelectStatusTab(true);
    m_list->SetStatusFilter(m_status);
}

void MiniMainTasksListView::slot_mbtn_tasks_done_clicked()
{
    SelectStatusTab(false);
    m_list->SetStatusFilter(m_status);
}
