#pragma once

#include <QWidget>

class MiniMainTasksList_ViewTable;
class My_button;
class My_button_Style_B;
class QGridLayout;

// The collaborative-design page of the mini window: two status tabs (in
// progress, done), a refresh button and the list of the user's projects of
// the chosen status. The tabs filter the driver's cache; only the refresh
// fetches the list again.
class MiniMainTasksListView : public QWidget
{
    Q_OBJECT

public:
    explicit MiniMainTasksListView(QWidget *owner);

    // Chooses a tab (status 0 in progress, 1 done); the list is not touched.
    void SelectStatusTab(bool inProgress);
    // The rows again from the cache, for the current status.
    void RebuildFromCache();

    int Status() const { return m_status; }
    MiniMainTasksList_ViewTable *List() const { return m_list; }
    My_button_Style_B *WorkingTab() const { return m_working; }
    My_button_Style_B *DoneTab() const { return m_done; }
    My_button *RefreshButton() const { return m_refresh; }

public slots:
    void slot_mbtn_tasks_refresh_clicked();
    void slot_mbtn_tasks_working_clicked();
    void slot_mbtn_tasks_done_clicked();

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_headGrid = nullptr;
    QWidget *m_head = nullptr;
    My_button_Style_B *m_working = nullptr;
    My_button_Style_B *m_done = nullptr;
    My_button *m_refresh = nullptr;
    QWidget *m_division = nullptr;
    MiniMainTasksList_ViewTable *m_list = nullptr;
    QWidget *m_owner = nullptr;
    int m_status = 0;
};
