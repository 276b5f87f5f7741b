#pragma once

#include "widgets/kit/tables/C_PKTableHead.h"

// The table head whose column boxes take no mouse input: their widths change
// only through setColumnWidth.
class C_PKTableHead_Unchange : public C_PKTableHead
{
    Q_OBJECT

public:
    explicit C_PKTableHead_Unchange(int style);

    void setColumns(const QStringList &names) override;
};
