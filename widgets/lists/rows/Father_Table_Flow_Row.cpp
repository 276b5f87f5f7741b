#include "widgets/lists/rows/Father_Table_Flow_Row.h"

#include "widgets/lists/Father_Table_Flow.h"

// A table of another family reads as none: its building flag is not ours to read.
Father_Table_Flow_Row::Father_Table_Flow_Row(QWidget *table)
    : ListRowCore(qobject_cast<Father_Table_Flow *>(table))
{
}


#include "moc_Father_Table_Flow_Row.cpp"
