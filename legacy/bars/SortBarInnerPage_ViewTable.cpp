/*
 * Rebuilds the list of category rows from the hub's entries for one page id. A load fetches
 * nothing and goes straight on to request a rebuild; build_rows then clears the old rows, creates
 * new ones and wires their clicks to the relay.
 */
#include "legacy/bars/SortBarInnerPage_ViewTable.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/bars/SortBarInnerPage_RowItem.h"
#include "legacy/bars/SideMenuHubRelay.h"
#include "shell/UiDriverManager.h"

#include <QMap>
#include <QVBoxLayout>

SortBarInnerPage_ViewTable::SortBarInnerPage_ViewTable(int pageId)
    : FatherTableFastReload(nullptr, 1)
    , m_pageId(pageId)
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    ThisWidgetCommon::SetBackgroundColor(inner_widget(), 255, 255, 255, 0);
    ThisWidgetCommon::SetBackgroundColor(filler_widget(), 255, 255, 255, 0);
}

SortBarInnerPage_ViewTable::~SortBarInnerPage_ViewTable()
{
    // Has to happen here and not in a base destructor: by then load_data and build_rows no longer
    // resolve to this class and its members are gone.
    close_loads();
}

void SortBarInnerPage_ViewTable::load_data(int)
{
    request_reload();
}

void SortBarInnerPage_ViewTable::build_rows()
{
    clear_rows();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    QMap<int, MenuItemDataModel *> entries;
    hub->SetPageResultList(m_pageId, entries);
    if (!entries.isEmpty()) {
        QMutexLocker lock(&m_entriesMutex);
        // QMap iterates by ascending key, so keys 5, 2 and 9 give rows 2, 5, 9.
        for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
            auto *row = new SortBarInnerPage_RowItem(m_pageId, this);
            // For a box layout 32 is a stretch factor, not a height; the rows stay at their fixed
            // 31 px.
            box_layout()->addWidget(row, 32);
            row->SetItemData(it.key(), it.value());
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            connect(row, &SortBarInnerPage_RowItem::signal_this_clicked, SideMenuHubRelay::instance(),
                    &SideMenuHubRelay::Slot_SortBarInner_MenuClick);
        }
    }
    // Added after the rows so that it sits below them, and also when there are no entries.
    box_layout()->addWidget(filler_widget(), 32);
}
