#include "MyModelCategoryTree.h"

#include "drivers/models/SkItem_DataDriver.h"
#include "legacy/collections/ListPageDriver.h"
#include "shell/UiDriverManager.h"

#include <QString>

QMap<int, CategoryDataModel> CategoryTable(std::initializer_list<CategoryRow> rows)
{
    QMap<int, CategoryDataModel> categories;
    for (const CategoryRow &row : rows) {
        CategoryDataModel c;
        c.Set_Id(row.id);
        c.Set_ParentId(row.parent);
        c.Set_Name(QString::fromUtf8(row.name));
        categories.insert(row.id, c);
    }
    return categories;
}

void LoadMyModelCategoryTree(std::initializer_list<CategoryRow> rows)
{
    MMSCMibSingleton<SkItem_DataDriver>::instance()->SetMyModelCategories(CategoryTable(rows));
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->CreatePageDrivers();
    hub->GetPageDriver(314)->LoadCategoryTree();
}
