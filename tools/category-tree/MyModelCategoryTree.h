#pragma once

#include "data/records/CategoryDataModel.h"

#include <QMap>

#include <initializer_list>

// A category as a demo tree lists it: its id, its parent's (0 at the top)
// and its name in UTF-8.
struct CategoryRow
{
    int id;
    int parent;
    const char *name;
};

// The rows as the models driver keeps a category table, by id.
QMap<int, CategoryDataModel> CategoryTable(std::initializer_list<CategoryRow> rows);

// Makes the rows the user's own model categories and has the hub's fresh
// page drivers build the tree of "我的模型" (page 314) from them, as the
// side-bar menu of that page reads it. For the tests and the legacy gallery.
void LoadMyModelCategoryTree(std::initializer_list<CategoryRow> rows);
