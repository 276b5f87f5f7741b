#include "legacy/upload/categories/ModelCategoryTree.h"

#include "legacy/upload/categories/ModelCategorySideBar.h"

namespace {

ModelCategoryTree::Factory &InstalledFactory()
{
    static ModelCategoryTree::Factory factory;
    return factory;
}

} // namespace

ModelCategoryTree::ModelCategoryTree(QWidget *parent)
    : QWidget(parent)
{
}

ModelCategoryTree::Factory ModelCategoryTree::SetFactory(Factory factory)
{
    Factory previous = std::move(InstalledFactory());
    InstalledFactory() = std::move(factory);
    return previous;
}

ModelCategoryTree *ModelCategoryTree::Create(int menuType, QWidget *parent)
{
    const Factory factory = InstalledFactory();
    if (factory) {
        if (ModelCategoryTree *tree = factory(menuType, parent))
            return tree;
    }
    return new ModelCategorySideBar(menuType, parent);
}
