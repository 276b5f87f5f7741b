/*
 * Keeps the id of the last clicked sub-user and hands it to the owner page on confirmation. The
 * list is created with this pop-up as owner, so its lines report to slot_my_item_clicked here.
 */
#include "legacy/tasks/subusers/MainPageTasksSubuserListview.h"

#include "legacy/tasks/subusers/MainPageTasksSubuserListview_ViewTable.h"

#include <QDebug>

MainPageTasksSubuserListview::MainPageTasksSubuserListview(QWidget *owner)
    : MainPageTasksPopupBase(owner, 250, 400)
{
    m_list = new MainPageTasksSubuserListview_ViewTable(this);
    Assemble(m_list, {}, {QStringLiteral("把该组件指派给："), 20, 90, 170, 365});

    // A string-based connect is checked only at run time; asking the meta-object first lets an
    // owner without the slot use the pop-up.
    if (owner && owner->metaObject()->indexOfSlot("slot_change_component_worker(int)") >= 0)
        connect(this, SIGNAL(signal_change_component_worker(int)), owner, SLOT(slot_change_component_worker(int)));
    hide();
}

void MainPageTasksSubuserListview::slot_my_item_clicked(int userId)
{
    m_chosenId = userId;
    qDebug() << "MainPageTasksSubuserListview::slot_my_item_clicked:" << userId;
}

void MainPageTasksSubuserListview::slot_mbtn_tasks_refresh_clicked()
{
    m_chosenId = 0;
    m_list->start_load(0);
}

void MainPageTasksSubuserListview::slot_mbtn_ok_clicked()
{
    hide();
    emit signal_change_component_worker(m_chosenId);
}
