#pragma once

#include "widgets/lists/rows/ListRowCore.h"

class Father_Table;

// The row of the vertical lists (Father_Table, FatherTableFastReload). Kept
// without a table when attach is false: such a row is never guarded, and its
// clicks select it alone.
class Father_Table_Row : public ListRowCore
{
    Q_OBJECT

public:
    Father_Table_Row(Father_Table *table, bool attach);
};
