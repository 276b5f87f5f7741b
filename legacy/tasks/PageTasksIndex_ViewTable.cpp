/*
 * Turns a project's components into cards. SetProject has to come before build_rows, which reads
 * only the stored copy.
 */
#include "legacy/tasks/PageTasksIndex_ViewTable.h"

#include "legacy/tasks/PageTasksIndex_RowItem.h"
#include "widgets/lists/FlowLayout.h"

PageTasksIndex_ViewTable::PageTasksIndex_ViewTable(QWidget *owner, int) : TaskCardTable(owner)
{
}

void PageTasksIndex_ViewTable::SetProject(const ProjectDataModel &project)
{
    m_projectId = project.Get_Id();
    QMutexLocker lock(&m_componentsMutex);
    m_components = project.GetChildren();
}

void PageTasksIndex_ViewTable::build_rows()
{
    clear_rows();
    QMutexLocker lock(&m_componentsMutex);
    // An empty project shows the filler widget and adds nothing to m_rows.
    if (m_components.isEmpty()) {
        flow_layout()->addWidget(filler_widget());
        return;
    }
    for (auto it = m_components.constBegin(); it != m_components.constEnd(); ++it) {
        auto *card = new PageTasksIndex_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetComponent(m_projectId, it.value());
        // Locked inside m_componentsMutex; taking the two in opposite order elsewhere could
        // deadlock.
        QMutexLocker rows(&m_rowMutex);
        m_rows.append(card);
    }
}
