#pragma once

#include "data/records/ProjectDataModel.h"
#include "legacy/tasks/TaskCardTable.h"

#include <QMap>
#include <QMutex>

// The version cards of the task component page: the first version marked
// default (in id order) first, then every version not marked default in id
// order. Versions are shown only when one of them is the default.
class PageTasksComponent_ViewTable : public TaskCardTable
{
    Q_OBJECT

public:
    PageTasksComponent_ViewTable(QWidget *owner, int unused = 0);

    void SetComponent(int projectId, const ProjectDataModel &component);
    // The version ids in the order the cards are made.
    static QList<int> CardOrder(const QMap<int, ProjectDataModel> &versions);

    void build_rows() override;

private:
    QMap<int, ProjectDataModel> m_versions;
    QMutex m_versionsMutex;
    int m_componentId = 0;
};
