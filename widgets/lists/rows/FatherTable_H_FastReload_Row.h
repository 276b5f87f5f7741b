#pragma once

#include "widgets/lists/rows/ListRowCore.h"

// The row of the horizontal strip (FatherTable_H_FastReload);
// table is the owning strip.
class FatherTable_H_FastReload_Row : public ListRowCore
{
    Q_OBJECT

public:
    explicit FatherTable_H_FastReload_Row(QWidget *table);
};
