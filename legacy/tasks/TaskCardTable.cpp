/*
 * Answers a load with a rebuild request alone and ignores reaching the bottom.
 */
#include "legacy/tasks/TaskCardTable.h"

#include "app/helpers/ThisWidgetCommon.h"

TaskCardTable::TaskCardTable(QWidget *owner)
    : Father_Table_Flow_FastReload(owner, 2)
    , m_owner(owner)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    ThisWidgetCommon::SetBackgroundColor(inner_widget(), 255, 255, 255, 0);
}

TaskCardTable::~TaskCardTable()
{
    // Called while this class's part of the object still exists.
    close_loads();
}

void TaskCardTable::load_data(int)
{
    request_reload();
}

void TaskCardTable::slot_collide_bottom()
{
}
