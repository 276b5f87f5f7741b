/*
 * Rebuilds a row of category items from the hub's current menu node. A load fetches nothing and
 * only requests the rebuild; build_rows then clears the old items, adds one for the node and one
 * per child, and wires their clicks to the hub. A build ends with one signal telling whether move
 * buttons are needed.
 */
#include "legacy/bars/HorizontalBar_ViewTable.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/records/MenuItemDataModel.h"
#include "legacy/bars/HorizontalBar_ViewTable_RowItem.h"
#include "shell/UiDriverManager.h"

#include <QHBoxLayout>

#include <list>

HorizontalBar_ViewTable::HorizontalBar_ViewTable(QWidget *container, int pageId, int furtherValue)
    : FatherTable_H_FastReload(container, furtherValue)
    , m_furtherValue(furtherValue)
    , m_pageId(pageId)
{
    ThisWidgetCommon::SetBackgroundPixmap(this, QString(), 0, false);
    ThisWidgetCommon::SetBackgroundPixmap(inner_widget(), QString(), 0, false);
    ThisWidgetCommon::SetBackgroundPixmap(filler_widget(), QString(), 0, false);
}

HorizontalBar_ViewTable::~HorizontalBar_ViewTable()
{
    // Closed here, while load_data is still this class's override and its members exist.
    close_loads();
}

void HorizontalBar_ViewTable::load_data(int)
{
    request_reload();
}

void HorizontalBar_ViewTable::build_rows()
{
    // Back to the base width first: a previous wide build would otherwise leave its fixed width on
    // a shorter list.
    setFixedWidth(VisibleWidth);
    clear_rows();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    MenuItemDataModel *node = hub->GetPageTotal(m_pageId);
    // With no node, no children or a level under 2, the strip gets only the filler and the move
    // buttons go.
    if (!node || !node->HasChildren() || node->Get_Level() < 2) {
        box_layout()->addWidget(filler_widget(), 32);
        emit signal_is_show_move_button(false);
        return;
    }
    auto addItem = [this, hub](int stretch, MenuItemDataModel *item) {
        auto *row = new HorizontalBar_ViewTable_RowItem(m_pageId, this);
        if (stretch == 0)
            box_layout()->addWidget(row, 0, Qt::AlignTop);
        else
            box_layout()->addWidget(row, stretch);
        row->SetItemData(item->GetId(), item);
        {
            QMutexLocker rows(&m_rowMutex);
            m_rows.append(row);
        }
        connect(row, &HorizontalBar_ViewTable_RowItem::signal_this_clicked, hub,
                &UiDriverManager::Slot_ThirdCtgMenuClick);
    };
    addItem(0, node);
    std::list<MenuItemDataModel *> children;
    node->GetChildren(children);
    int characters = 0;
    {
        QMutexLocker lock(&m_childrenMutex);
        for (MenuItemDataModel *child : children) {
            addItem(32, child);
            characters += child->GetName().size();
        }
    }
    box_layout()->addWidget(filler_widget(), 32);
    // Only the children's names count: 45 characters give 900 px and show the buttons, while 39
    // give exactly 780, which is not wider.
    const int width = characters * PixelsPerChar;
    if (width > VisibleWidth) {
        setFixedWidth(width);
        emit signal_is_show_move_button(true);
        return;
    }
    emit signal_is_show_move_button(false);
}
