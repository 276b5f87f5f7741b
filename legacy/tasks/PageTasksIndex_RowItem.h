#pragma once

#include "data/records/ProjectDataModel.h"
#include "legacy/tasks/TaskCard.h"

class QLabel;

// A component card of the task project page (170 x 200): the component's
// picture, its title and last update; under the pointer a bar with the
// person in charge, and a flag when that is the signed-in account. A click
// opens the component page through the hub.
class PageTasksIndex_RowItem : public TaskCard
{
    Q_OBJECT

public:
    PageTasksIndex_RowItem(QWidget *table, int unused = 0);

    void SetComponent(int projectId, const ProjectDataModel &component);

    int ProjectId() const { return m_projectId; }
    int ComponentId() const { return m_componentId; }
    QLabel *TitleLabel() const { return m_title; }
    QLabel *TimeLabel() const { return m_time; }
    QLabel *WorkerLabel() const { return m_worker; }
    QWidget *NameBar() const { return m_nameBar; }
    QWidget *MyTaskFlag() const { return m_myTask; }

public slots:
    void slot_this_clicked();

private:
    QWidget *m_nameBar = nullptr;
    QLabel *m_worker = nullptr;
    QWidget *m_myTask = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_time = nullptr;
    int m_projectId = 0;
    int m_componentId = 0;
};
