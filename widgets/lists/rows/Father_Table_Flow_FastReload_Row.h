#pragma once

#include "widgets/lists/rows/ListRowCore.h"

// The card of the grids of the running pages (Father_Table_Flow_FastReload);
// table is the owning grid.
class Father_Table_Flow_FastReload_Row : public ListRowCore
{
    Q_OBJECT

public:
    explicit Father_Table_Flow_FastReload_Row(QWidget *table, QWidget *parent = nullptr);
    // Press and release also reach the widgets that hold the list.
    void set_pass_mouse_to_parent(bool on);
};
