#pragma once

#include "legacy/tasks/MainPageTasksPopupBase.h"

class MainPageTasksSubuserListview_ViewTable;

// The pop-up in which a project's creator picks the account a component is
// assigned to ("把该组件指派给："): the sub-users of the signed-in enterprise
// account, one clickable name a line. "保存" reports the chosen id (0 when no
// line was clicked since the last refresh) to the owner page's
// slot_change_component_worker(int).
class MainPageTasksSubuserListview : public MainPageTasksPopupBase
{
    Q_OBJECT

public:
    explicit MainPageTasksSubuserListview(QWidget *owner);

    int ChosenId() const { return m_chosenId; }
    MainPageTasksSubuserListview_ViewTable *List() const { return m_list; }

signals:
    void signal_change_component_worker(int userId);

public slots:
    void slot_my_item_clicked(int userId);
    // Clears the choice and loads the sub-users again.
    void slot_mbtn_tasks_refresh_clicked();
    void slot_mbtn_ok_clicked() override;

private:
    MainPageTasksSubuserListview_ViewTable *m_list = nullptr;
    int m_chosenId = 0;
};
