#pragma once

#include "widgets/lists/FatherTableFastReload.h"

#include <QMutex>

#include <atomic>

// The lines of the mini window's task list: the cached projects of one
// status in id order. A build also shows the first project in the task page
// (or tells it -1 when there is none).
class MiniMainTasksList_ViewTable : public FatherTableFastReload
{
    Q_OBJECT

public:
    MiniMainTasksList_ViewTable(QWidget *owner, int unused = 0);
    ~MiniMainTasksList_ViewTable() override;

    // Keeps the status and asks for a build from the cache.
    void SetStatusFilter(int status);
    int StatusFilter() const { return m_status; }

    // Load thread: the project list from the server, then the build.
    void load_data(int status) override;
    void build_rows() override;

public slots:
    void slot_my_item_clicked(int projectId);
    void slot_my_item_delete_clicked(int projectId);

private:
    QMutex m_buildMutex;
    QWidget *m_owner = nullptr;
    std::atomic<int> m_status{0};
};
