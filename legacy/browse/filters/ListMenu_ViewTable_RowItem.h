#pragma once

#include "data/records/AttributeValueDataModel.h"
#include "widgets/lists/rows/Father_Table_Row.h"

class ListMenu_ViewTable;
class QLabel;

// One value of an attribute menu's popup list: the name over a thin line as
// wide as the name; hovered it shows bold with ">" in front.
class ListMenu_ViewTable_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    ListMenu_ViewTable_RowItem(int pageType, ListMenu_ViewTable *list);

    void SetItemData(int valueId, const AttributeValueDataModel &value, int menuIndex);
    QLabel *NameLabel() const { return m_name; }
    QLabel *Underline() const { return m_line; }
    int ValueId() const { return m_valueId; }

signals:
    // page type, menu index, value id, attribute id, value name ("" for the all row).
    void signal_this_clicked(int, int, int, int, QString);

public slots:
    void slot_this_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QLabel *m_name = nullptr;
    QLabel *m_line = nullptr;
    ListMenu_ViewTable *m_list = nullptr;
    int m_menuIndex = 0;
    int m_pageType = 0;
    int m_valueId = 0;
    QString m_valueName;
    AttributeValueDataModel m_value;
};
