/*
 * Fills the card grid of the task component page from the versions of one component. SetComponent
 * only stores the ids and the version map; build_rows then clears the grid, asks CardOrder for the
 * order and makes one card per returned id. A card's signals go straight to slots of the page that
 * owns the grid. The map is shared between the two methods under m_versionsMutex.
 */
#include "legacy/tasks/component/PageTasksComponent_ViewTable.h"

#include "legacy/tasks/component/PageTasksComponent_RowItem.h"
#include "widgets/lists/FlowLayout.h"

PageTasksComponent_ViewTable::PageTasksComponent_ViewTable(QWidget *owner, int) : TaskCardTable(owner)
{
}

void PageTasksComponent_ViewTable::SetComponent(int projectId, const ProjectDataModel &component)
{
    m_projectId = projectId;
    m_componentId = component.Get_Id();
    QMutexLocker lock(&m_versionsMutex);
    m_versions = component.GetChildren();
}

// Takes the map by reference and locks nothing, so a caller passing m_versions must hold its
// mutex.
QList<int> PageTasksComponent_ViewTable::CardOrder(const QMap<int, ProjectDataModel> &versions)
{
    int defaultId = 0;
    // A flag of its own, since a defaultId of 0 could not be told from a version whose id is 0.
    bool found = false;
    for (auto it = versions.constBegin(); it != versions.constEnd(); ++it) {
        if (it->GetFields().value(QStringLiteral("is_default")).toInt() == 1) {
            defaultId = it.key();
            found = true;
            break;
        }
    }
    QList<int> order;
    if (!found)
        return order;
    order << defaultId;
    // Leaves out every version marked default, not just the first: ids 3, 5, 8 with 5 and 8 marked
    // give 5, 3.
    for (auto it = versions.constBegin(); it != versions.constEnd(); ++it) {
        if (it->GetFields().value(QStringLiteral("is_default")).toInt() != 1)
            order << it.key();
    }
    return order;
}

void PageTasksComponent_ViewTable::build_rows()
{
    clear_rows();
    // Held until the last card is made; m_rowMutex is taken inside it, so code needing both must
    // lock in this order.
    QMutexLocker lock(&m_versionsMutex);
    const QList<int> order = CardOrder(m_versions);
    if (m_versions.isEmpty()) {
        flow_layout()->addWidget(filler_widget());
        return;
    }
    for (int id : order) {
        auto *card = new PageTasksComponent_RowItem(this);
        flow_layout()->addWidget(card);
        card->SetSkp(m_projectId, m_componentId, m_versions.value(id));
        {
            QMutexLocker rows(&m_rowMutex);
            m_rows.append(card);
        }
        // Queued: a change reloads the grid, which deletes this card.
        connect(card, SIGNAL(signal_delete_skp(int)), m_owner, SLOT(slot_delete_skp(int)), Qt::QueuedConnection);
        connect(card, SIGNAL(signal_set_default_skp(int)), m_owner, SLOT(slot_set_default_skp(int)),
                Qt::QueuedConnection);
        connect(card, SIGNAL(signal_head_pic_loaded()), m_owner, SLOT(slot_reload_component_pic()));
    }
}
