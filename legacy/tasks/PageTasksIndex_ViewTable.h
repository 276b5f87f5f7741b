#pragma once

#include "data/records/ProjectDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QMap>
#include <QMutex>

// The component cards of the task project page, in component id order.
class PageTasksIndex_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    PageTasksIndex_ViewTable(QWidget *owner, int unused = 0);
    ~PageTasksIndex_ViewTable() override;

    // Keeps the project's id and a copy of its components.
    void SetProject(const ProjectDataModel &project);

    // Load thread: nothing to fetch, only the build is asked for.
    void load_data(int arg) override;
    void build_rows() override;

    int ProjectId() const { return m_projectId; }

signals:
    void signals_no_result(bool empty);

public slots:
    void slot_collide_bottom();

private:
    QWidget *m_owner = nullptr;
    QMap<int, ProjectDataModel> m_components;
    QMutex m_componentsMutex;
    int m_projectId = 0;
};
