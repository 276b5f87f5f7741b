#pragma once

#include <QString>

class QScrollArea;

// The vertical scroll-bar looks of the list tables, chosen by a style number
// at construction. Each table family knows its own set of numbers; a number
// it does not know leaves the scroll area without a style sheet.
class ListScrollStyle
{
public:
    enum Family {
        VerticalTable,        // Father_Table, FatherTableFastReload: styles 1 to 4
        FlowTable,            // Father_Table_Flow: 1 and 2
        FlowFastReloadTable,  // Father_Table_Flow_FastReload: 1 to 3
    };

    // The scroll area's sheet; empty for an unknown style.
    static QString Sheet(Family family, int style);
    // The viewport's sheet; empty when the style gives it none.
    static QString ViewportSheet(Family family, int style);
    static void Apply(QScrollArea *area, Family family, int style);
};
