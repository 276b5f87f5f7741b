/*
 * Offers the one status a project can change to and, on saving, only signals the owner, which
 * makes the actual request.
 */
#include "legacy/tasks/MainPageTasksSelectStatus.h"

#include <QLabel>

MainPageTasksSelectStatus::MainPageTasksSelectStatus(QWidget *owner)
    : MainPageTasksPopupBase(owner, 155, 105)
{
    m_target = new QLabel(this);
    m_target->setAlignment(Qt::AlignCenter);
    m_target->setStyleSheet("color:rgb(64,145,208);font:bold 14px;");
    Assemble(m_target, Qt::AlignCenter, {QStringLiteral("变更状态为："), 10, 5, 80, 70});

    // The string form finds the slot at run time, so the owner needs a slot of exactly this name.
    connect(this, SIGNAL(signal_change_status()), owner, SLOT(slot_change_status()));
    hide();
}

void MainPageTasksSelectStatus::slot_mbtn_tasks_refresh_clicked(int status)
{
    m_target->setText(status != 0 ? QStringLiteral("进行中") : QStringLiteral("已完成"));
}

void MainPageTasksSelectStatus::slot_mbtn_ok_clicked()
{
    hide();
    emit signal_change_status();
}
