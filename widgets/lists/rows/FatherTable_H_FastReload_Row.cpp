#include "widgets/lists/rows/FatherTable_H_FastReload_Row.h"

#include "widgets/lists/FatherTable_H_FastReload.h"

// A table of another family reads as none: its building flag is not ours to read.
FatherTable_H_FastReload_Row::FatherTable_H_FastReload_Row(QWidget *table)
    : ListRowCore(qobject_cast<FatherTable_H_FastReload *>(table))
{
}


#include "moc_FatherTable_H_FastReload_Row.cpp"
