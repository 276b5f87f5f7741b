/*
 * Hands ListRowCore the table or null, as attach decides.
 */
#include "widgets/lists/rows/Father_Table_Row.h"

#include "widgets/lists/Father_Table.h"

Father_Table_Row::Father_Table_Row(Father_Table *table, bool attach) : ListRowCore(attach ? table : nullptr)
{
}

#include "moc_Father_Table_Row.cpp"
