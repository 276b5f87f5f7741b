#pragma once

#include "legacy/tasks/MainPageTasksPopupBase.h"

class QLabel;

// The small pop-up of the task project page that switches a project between
// in progress and done: it names the status the project would get and saves
// with "保存".
class MainPageTasksSelectStatus : public MainPageTasksPopupBase
{
    Q_OBJECT

public:
    explicit MainPageTasksSelectStatus(QWidget *owner);

    QLabel *TargetLabel() const { return m_target; }

signals:
    void signal_change_status();

public slots:
    // The target: "进行中" for a non-zero current status, else "已完成".
    void slot_mbtn_tasks_refresh_clicked(int status);
    void slot_mbtn_ok_clicked() override;

private:
    QLabel *m_target = nullptr;
};
