#pragma once

#include "legacy/upload/categories/ModelCategoryTree.h"

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

// The chooser's default category tree: the catalogue's category tree of a
// model-library section (menu types 301 to 310 are the local top categories
// 1 to 10), shown as a foldable tree 276 pixels wide. A click on any item
// reports its node; the nodes live until the next reload.
class ModelCategoryTreeList : public ModelCategoryTree
{
    Q_OBJECT

public:
    ModelCategoryTreeList(int menuType, QWidget *parent);
    ~ModelCategoryTreeList() override;

    void SetMenuType(int menuType) override;
    void Reload() override;

    int MenuType() const { return m_menuType; }
    QTreeWidget *tree() const { return m_tree; }

private slots:
    void slot_item_clicked(QTreeWidgetItem *item, int column);

private:
    void AddChildren(QTreeWidgetItem *parentItem, MenuItemDataModel *node);

    int m_menuType = 0;
    QTreeWidget *m_tree = nullptr;
    std::unique_ptr<MenuItemDataModel> m_root;
};
