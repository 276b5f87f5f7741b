#pragma once

#include "widgets/lists/Father_Table.h"

#include <QMutex>

// The value list inside an attribute menu's popup: an "全部" row first, then
// one row per value of the attribute, read from the hub on the build tick.
class ListMenu_ViewTable : public Father_Table
{
    Q_OBJECT

public:
    ListMenu_ViewTable(int pageType, int menuIndex);
    ~ListMenu_ViewTable() override;

    void SetAttributeId(int id);
    int AttributeId() const { return m_attributeId; }

    // Only raises the ready flag: the build reads the attribute.
    void load_data(int arg) override;
    void build_rows() override;

private:
    QMutex m_mutex;
    int m_menuIndex = 0;
    int m_pageType = 0;
    int m_attributeId = 0;
};
