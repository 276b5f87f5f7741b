/*
 * Fills a scrolling list with the projects of one status, read from the project driver's cache.
 * Loading and filtering both store the status and then request a reload, and build_rows creates
 * the lines from whatever the cache holds by then. After building, it tells the UI hub which
 * project to open. Clicks on a line go straight to the hub, while a successful deletion starts a
 * new load.
 */
#include "legacy/mini/MiniMainTasksList_ViewTable.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "legacy/mini/MiniMainTasksList_RowItem.h"
#include "shell/UiDriverManager.h"

#include <QMap>
#include <QScrollArea>
#include <QVBoxLayout>

#include <string>

MiniMainTasksList_ViewTable::MiniMainTasksList_ViewTable(QWidget *owner, int)
    : FatherTableFastReload(owner, 3)
    , m_owner(owner)
{
    // The lines sit on the mini window's dark middle area.
    for (QWidget *layer : {static_cast<QWidget *>(this), inner_widget(), filler_widget()})
        ThisWidgetCommon::SetBackgroundColorAlpha(layer, 0, 0, 0, 0, 0);
    // The viewport paints its own background, so it has to be made clear as well as the layers
    // above.
    if (scroll_area())
        ThisWidgetCommon::SetBackgroundColorAlpha(scroll_area()->viewport(), 0, 0, 0, 0, 0);
}

MiniMainTasksList_ViewTable::~MiniMainTasksList_ViewTable()
{
    // Called while this class's own members still exist, so that no load is left to use them after
    // they are gone.
    close_loads();
}

void MiniMainTasksList_ViewTable::SetStatusFilter(int status)
{
    // Only the status changes and no request is sent; the reload uses the projects already in the
    // cache.
    m_status = status;
    request_reload();
}

void MiniMainTasksList_ViewTable::load_data(int status)
{
    m_status = status;
    UiDriverManager::ApiStartLoading();
    // The fetch comes before the reload request, because build_rows reads the cache and would
    // otherwise show the old projects. The loading display is open just for the time of the fetch.
    MMSCMibSingleton<Voq_UserProject_DataDriver>::instance()->ApiGetProjectList();
    UiDriverManager::ApiCloseLoading();
    request_reload();
}

void MiniMainTasksList_ViewTable::build_rows()
{
    // The old lines go first, otherwise a reload would add the same projects a second time.
    clear_rows();
    QMap<int, std::string> projects;
    MMSCMibSingleton<Voq_UserProject_DataDriver>::instance()->GetProjectsByStatus(projects, m_status);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    if (projects.isEmpty()) {
        box_layout()->addWidget(filler_widget(), 32);
        // An empty status passes -1 to the hub in place of a project id.
        hub->Slot_load_my_task_project(-1);
        return;
    }
    int first = 0;
    {
        // Held only while the lines are built; the block ends before the hub is called, so the
        // hub's work does not run under this lock. Inside it, the row mutex is taken just for the
        // append.
        QMutexLocker lock(&m_buildMutex);
        for (auto it = projects.constBegin(); it != projects.constEnd(); ++it) {
            auto *line = new MiniMainTasksList_RowItem(this);
            box_layout()->addWidget(line, 32);
            line->SetData(it.key(), it.value());
            // QMap runs in ascending key order, so this picks the smallest id that is not 0: keys
            // 0, 7 and 12 give 7.
            if (first == 0 && it.key() != 0)
                first = it.key();
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(line);
            }
            connect(line, &MiniMainTasksList_RowItem::signal_this_clicked, this,
                    &MiniMainTasksList_ViewTable::slot_my_item_clicked);
            // Queued: a deletion reloads the list, which deletes this line.
            connect(line, &MiniMainTasksList_RowItem::signal_btn_delete_clicked, this,
                    &MiniMainTasksList_ViewTable::slot_my_item_delete_clicked, Qt::QueuedConnection);
        }
    }
    // Added after the lines so that the filler sits below them.
    box_layout()->addWidget(filler_widget(), 32);
    // A rebuild therefore also opens the first project, even when it only follows a change of the
    // status filter.
    if (first > 0)
        hub->Slot_load_my_task_project(first);
}

void MiniMainTasksList_ViewTable::slot_my_item_clicked(int projectId)
{
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_load_my_task_project(projectId);
}

void MiniMainTasksList_ViewTable::slot_my_item_delete_clicked(int projectId)
{
    UiDriverManager::ApiStartLoading();
    // A successful deletion fetches the list again, which removes the line. On failure the lines
    // stay as they are and the hub gets the error text.
    if (MMSCMibSingleton<Voq_UserProject_DataDriver>::instance()->ApiDeleteProject(projectId)) {
        start_load(0);
        return;
    }
    StringMap args;
    args.insert(QStringLiteral("errMsg"), QStringLiteral("错误：删除项目失败"));
    MMSCMibSingleton<UiDriverManager>::instance()->Slot_api_finish_loading(args);
}
