#pragma once

#include <QWidget>

#include <functional>

class MenuItemDataModel;

// The category tree the model category chooser shows below a first-level
// section: the side-bar tree of one menu type. The chooser only sets the
// menu type, reloads and listens for the clicked node, so it takes the tree
// through this seam; the factory decides which widget draws it (by default
// the side-bar category menu, ModelCategorySideBar).
class ModelCategoryTree : public QWidget
{
    Q_OBJECT

public:
    using Factory = std::function<ModelCategoryTree *(int menuType, QWidget *parent)>;

    // Installs the factory (an empty one restores the default) and returns
    // the one it replaces.
    static Factory SetFactory(Factory factory);
    static ModelCategoryTree *Create(int menuType, QWidget *parent);

    virtual void SetMenuType(int menuType) = 0;
    // Rebuilds the tree of the current menu type.
    virtual void Reload() = 0;

signals:
    // (menu type, node id, node) of the clicked tree item.
    void signal_side_bar_filter_menu_item_clicked(int, int, MenuItemDataModel *);

protected:
    explicit ModelCategoryTree(QWidget *parent);
};
