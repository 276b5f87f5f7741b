#pragma once

#include "widgets/lists/rows/ListRowCore.h"

// The card of the timer grid (Father_Table_Flow);
// table is the owning grid.
class Father_Table_Flow_Row : public ListRowCore
{
    Q_OBJECT

public:
    explicit Father_Table_Flow_Row(QWidget *table);
};
