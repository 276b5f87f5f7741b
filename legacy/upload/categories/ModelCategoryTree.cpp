#include "legacy/upload/categories/ModelCategoryTree.h"

#include "legacy/upload/categories/ModelCategorySideBar.h"

namespace {

ModelCategoryTree::Factory &Installed()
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
    Factory previous = std::move(Installed());
    Installed() = std::move(factory);
    return previous;
}

ModelCategoryTree *ModelCategoryTree::Create(int menuType, QWidget *parent)
{
    const Factory factory = Installed();
    if (factory) {
        if (ModelCategoryTree *tree = factory(menuType, parent))
            return tree;
    }
    return new ModelCategorySideBar(menuType, parent);
}
