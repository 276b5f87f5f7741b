#include "widgets/lists/rows/Father_Table_Flow_FastReload_Row.h"

#include "widgets/lists/Father_Table_Flow_FastReload.h"

// A table of another family reads as none: its building flag is not ours to read.
Father_Table_Flow_FastReload_Row::Father_Table_Flow_FastReload_Row(QWidget *table, QWidget *parent)
    : ListRowCore(qobject_cast<Father_Table_Flow_FastReload *>(table), parent)
{
}

void Father_Table_Flow_FastReload_Row::set_pass_mouse_to_parent(bool on)
{
    m_passMouse = on;
}


#include "moc_Father_Table_Flow_FastReload_Row.cpp"
