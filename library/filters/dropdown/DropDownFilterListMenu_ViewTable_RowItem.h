#pragma once

#include "widgets/lists/rows/Father_Table_Row.h"

class Clickable_QLabel;
class Father_Table;
class QGridLayout;

// One entry of a drop-down pop-up, 36 pixels high: grey text, blue while
// hovered, selected or chosen. The all-entry (id 0) starts chosen.
class DropDownFilterListMenu_ViewTable_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    DropDownFilterListMenu_ViewTable_RowItem(Father_Table *table, int listKey);

    void SetItem(int id, const QString &name);
    // Another entry's id: this one loses the choice; -2 chooses the all-entry.
    void ChooseIfId(int id);
    int Id() const { return m_id; }
    bool IsChosenLook() const;
    Clickable_QLabel *NameLabel() const { return m_name; }

signals:
    void signal_this_clicked(int id, QString name);

public slots:
    void slot_this_clicked();
    void slot_mbtn_album_name_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ShowChosen(bool chosen);

    Father_Table *m_table = nullptr;
    int m_id = 0;
    Clickable_QLabel *m_name = nullptr;
};
