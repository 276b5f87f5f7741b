#include "legacy/upload/categories/ModelCategoryTreeList.h"

#include "app/MMSCMibSingleton.h"
#include "data/records/MenuItemDataModel.h"
#include "drivers/models/SkItem_DataDriver.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QTreeWidget>

#include <list>

namespace {

// Menu types of the model-library sections start above this.
const int kSectionMenuBase = 300;

} // namespace

ModelCategoryTreeList::ModelCategoryTreeList(int menuType, QWidget *parent)
    : ModelCategoryTree(parent), m_menuType(menuType)
{
    setFixedWidth(276);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setIndentation(14);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setStyleSheet(QStringLiteral(
        "QTreeWidget{background:transparent;color:rgb(228,232,255);font:12px;}"
        "QTreeWidget::item{height:25px;}"
        "QTreeWidget::item:selected{background:rgb(20,172,213);color:rgb(255,255,255);}"));
    grid->addWidget(m_tree, 0, 0);
    connect(m_tree, &QTreeWidget::itemClicked, this, &ModelCategoryTreeList::slot_item_clicked);
}

ModelCategoryTreeList::~ModelCategoryTreeList()
{
    // The items point into the tree of nodes: they go first.
    m_tree->clear();
}

void ModelCategoryTreeList::SetMenuType(int menuType)
{
    m_menuType = menuType;
}

void ModelCategoryTreeList::Reload()
{
    m_tree->clear();
    // The categories are in memory: the build is quick enough for the GUI thread.
    m_root.reset(MMSCMibSingleton<SkItem_DataDriver>::instance()->BuildCategoryMenu(m_menuType - kSectionMenuBase));
    AddChildren(nullptr, m_root.get());
}

void ModelCategoryTreeList::AddChildren(QTreeWidgetItem *parentItem, MenuItemDataModel *node)
{
    if (!node)
        return;
    std::list<MenuItemDataModel *> children;
    node->GetChildren(children);
    for (MenuItemDataModel *child : children) {
        auto *item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(m_tree);
        item->setText(0, child->GetName());
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void *>(child)));
        AddChildren(item, child);
    }
}

void ModelCategoryTreeList::slot_item_clicked(QTreeWidgetItem *item, int)
{
    if (!item)
        return;
    auto *node = static_cast<MenuItemDataModel *>(item->data(0, Qt::UserRole).value<void *>());
    if (!node)
        return;
    item->setExpanded(!item->isExpanded());
    emit signal_side_bar_filter_menu_item_clicked(m_menuType, node->GetId(), node);
}
