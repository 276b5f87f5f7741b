#include "library/filters/sidebar/SideBar_ViewTable.h"

#include "data/records/MenuItemDataModel.h"
#include "library/filters/sidebar/SideBar_ViewTable_RowItem_1.h"
#include "shell/UiDriverManager.h"

#include <QVBoxLayout>

#include <list>

SideBar_ViewTable::SideBar_ViewTable(int menuType, int useHubPage)
    : FatherTableFastReload(nullptr, 3)
    , m_useHubPage(useHubPage)
    , m_menuType(menuType)
{
    // The menu lies on its host's dark side bar: the scroll area would fill
    // the inner widget with the default window colour.
    inner_widget()->setAutoFillBackground(false);
}

SideBar_ViewTable::~SideBar_ViewTable()
{
    close_loads();
}

void SideBar_ViewTable::SetMenuType(int menuType)
{
    m_menuType = menuType;
}

int SideBar_ViewTable::TreeType() const
{
    if (m_useHubPage)
        return MMSCMibSingleton<UiDriverManager>::instance()->GetCurrentPageId();
    return m_menuType;
}

void SideBar_ViewTable::load_data(int)
{
    // The tree lives in the hub and is read on the GUI thread by the build.
    request_reload();
}

void SideBar_ViewTable::build_rows()
{
    clear_rows();
    MenuItemDataModel *root = MMSCMibSingleton<UiDriverManager>::instance()->GetPageCurrent(TreeType());
    if (root && root->HasChildren()) {
        QMutexLocker lock(&m_mutex);
        std::list<MenuItemDataModel *> children;
        root->GetChildren(children);
        for (MenuItemDataModel *child : children) {
            auto *row = new SideBar_ViewTable_RowItem_1(m_menuType, this);
            box_layout()->addWidget(row, 0, Qt::AlignTop);
            row->SetItemData(child->GetId(), child, true);
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            connect(row, &SideBar_ViewTable_RowItem::signal_this_clicked, this,
                    &SideBar_ViewTable::slot_my_item_clicked);
        }
    }
    box_layout()->addWidget(filler_widget(), 1);
}

void SideBar_ViewTable::slot_my_item_clicked(int type, int id, MenuItemDataModel *node)
{
    // The same id again keeps its look: taking it off would leave the row
    // just picked looking unpicked.
    if (m_choosedId != 0 && m_choosedId != id) {
        QMutexLocker rows(&m_rowMutex);
        for (QWidget *widget : m_rows) {
            auto *row = qobject_cast<SideBar_ViewTable_RowItem *>(widget);
            if (row && row->UnChooseChildIfId(m_choosedId))
                break;
        }
    }
    m_choosedId = id;
    emit signal_my_item_clicked(type, id, node);
}
