#pragma once

#include "data/records/ProjectDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QMap>
#include <QMutex>

// The version cards of the task component page: the first version marked
// default (in id order) first, then every version not marked default in id
// order. Versions are shown only when one of them is the default.
class PageTasksComponent_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    PageTasksComponent_ViewTable(QWidget *owner, int unused = 0);
    ~PageTasksComponent_ViewTable() override;

    void SetComponent(int projectId, const ProjectDataModel &component);
    // The version ids in the order the cards are made.
    static QList<int> CardOrder(const QMap<int, ProjectDataModel> &versions);

    // Load thread: nothing to fetch, only the build is asked for.
    void load_data(int arg) override;
    void build_rows() override;

signals:
    void signals_no_result(bool empty);

public slots:
    void slot_collide_bottom();

private:
    QWidget *m_owner = nullptr;
    QMap<int, ProjectDataModel> m_versions;
    QMutex m_versionsMutex;
    int m_projectId = 0;
    int m_componentId = 0;
};
