/*
 * Loads the sub-users of the account and shows them as lines. load_data fetches into a local map,
 * swaps it into m_users and requests a reload; build_rows makes the lines from m_users. Both sides
 * take m_usersMutex, and each line's click is connected to the owner pop-up.
 */
#include "legacy/tasks/subusers/MainPageTasksSubuserListview_ViewTable.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/projects/Voq_UserProject_DataDriver.h"
#include "legacy/tasks/subusers/MainPageTasksSubuserListview_RowItem.h"
#include "shell/UiDriverManager.h"

#include <QVBoxLayout>

MainPageTasksSubuserListview_ViewTable::MainPageTasksSubuserListview_ViewTable(QWidget *owner, int)
    : FatherTableFastReload(owner, 3)
    , m_owner(owner)
{
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    ThisWidgetCommon::SetBackgroundColor(inner_widget(), 253, 253, 253, 0);
    ThisWidgetCommon::SetBackgroundColor(filler_widget(), 253, 253, 253, 0);
}

MainPageTasksSubuserListview_ViewTable::~MainPageTasksSubuserListview_ViewTable()
{
    // Called while m_users and its mutex still exist, because load_data uses both.
    close_loads();
}

// Returns a copy, so the caller can read it without the lock while a later load replaces m_users.
QMap<int, QString> MainPageTasksSubuserListview_ViewTable::Users()
{
    QMutexLocker lock(&m_usersMutex);
    return m_users;
}

void MainPageTasksSubuserListview_ViewTable::load_data(int)
{
    UiDriverManager::ApiStartLoading();
    QMap<int, QString> fetched;
    const bool ok = MMSCMibSingleton<Voq_UserProject_DataDriver>::instance()->ApiGetSubUsers(fetched);
    UiDriverManager::ApiCloseLoading();
    if (ok) {
        // The lambda holds fetched by reference, so it must run before load_data returns. Swapping
        // keeps the time under the lock short.
        apply_if_newest([this, &fetched] {
            QMutexLocker lock(&m_usersMutex);
            m_users.swap(fetched);
        });
    }
    // Requested after a failure too; the lines are then built from the users already held.
    request_reload();
}

void MainPageTasksSubuserListview_ViewTable::build_rows()
{
    clear_rows();
    // Held while the lines are made, with m_rowMutex taken inside it; keep that order.
    QMutexLocker lock(&m_usersMutex);
    if (m_users.isEmpty()) {
        box_layout()->addWidget(filler_widget(), 1, Qt::AlignTop);
        emit signals_no_result(true);
        return;
    }
    for (auto it = m_users.constBegin(); it != m_users.constEnd(); ++it) {
        auto *line = new MainPageTasksSubuserListview_RowItem(this);
        box_layout()->addWidget(line, 0, Qt::AlignTop);
        line->SetUser(it.key(), it.value());
        {
            QMutexLocker rows(&m_rowMutex);
            m_rows.append(line);
        }
        connect(line, SIGNAL(signal_this_clicked(int)), m_owner, SLOT(slot_my_item_clicked(int)));
    }
    // The filler takes the room left, so the lines stay together at the top.
    box_layout()->addWidget(filler_widget(), 1, Qt::AlignTop);
}
