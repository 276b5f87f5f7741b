/*
 * Builds the same row as the base class but disables each box, and with it the handle inside.
 * setColumnWidth still works, because it calls the box directly instead of going through mouse
 * input.
 */
#include "widgets/kit/tables/C_PKTableHead_Unchange.h"

#include "widgets/kit/tables/C_Box_Change.h"

C_PKTableHead_Unchange::C_PKTableHead_Unchange(int style) : C_PKTableHead(style) {}

void C_PKTableHead_Unchange::setColumns(const QStringList &names)
{
    for (int i = 0; i < names.size(); ++i) {
        auto *box = new C_Box_Change(i, style());
        box->setEnabled(false);
        box->setText(names.at(i));
        box->setWidth(120);
        addColumn(box);
    }
    setNames(names);
    addFiller();
}

#include "moc_C_PKTableHead_Unchange.cpp"
