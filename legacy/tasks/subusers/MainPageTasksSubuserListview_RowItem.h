#pragma once

#include "widgets/lists/rows/Father_Table_Row.h"

#include <QString>

class QGridLayout;
class QLabel;

// One sub-user of the chooser: the underlined name. Grey while chosen,
// light grey under the pointer.
class MainPageTasksSubuserListview_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    MainPageTasksSubuserListview_RowItem(Father_Table *table, int unused = 0);

    void SetUser(int id, const QString &name);

    int UserId() const { return m_id; }
    QLabel *NameLabel() const { return m_name; }

signals:
    void signal_this_clicked(int userId);

public slots:
    void slot_this_clicked();

protected:
    void enterEvent(QEvent *event) override;
    // Also called with a null event when another line is chosen.
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QLabel *m_name = nullptr;
    Father_Table *m_table = nullptr;
    int m_id = 0;
};
