#pragma once

#include "data/records/ProjectDataModel.h"
#include "legacy/tasks/TaskCardTable.h"

#include <QMap>
#include <QMutex>

// The component cards of the task project page, in component id order.
class PageTasksIndex_ViewTable : public TaskCardTable
{
    Q_OBJECT

public:
    PageTasksIndex_ViewTable(QWidget *owner, int unused = 0);

    // Keeps the project's id and a copy of its components.
    void SetProject(const ProjectDataModel &project);

    void build_rows() override;

    int ProjectId() const { return m_projectId; }

private:
    QMap<int, ProjectDataModel> m_components;
    QMutex m_componentsMutex;
};
