#pragma once

#include "widgets/lists/rows/Father_Table_Row.h"

#include <string>

class My_button;
class My_button_Style_B;
class QGridLayout;
class QLabel;

// One project of the mini window's task list: a fold icon and the title
// (17 characters at most). A click opens the project; on the creator's own
// projects it also shows the delete button, which the pointer leaving hides.
class MiniMainTasksList_RowItem : public Father_Table_Row
{
    Q_OBJECT

public:
    MiniMainTasksList_RowItem(Father_Table *table, int unused = 0);

    void SetData(int id, const std::string &projectJson);

    int ProjectId() const { return m_id; }
    bool IsOwnProject() const { return m_own; }
    QLabel *TitleLabel() const { return m_title; }
    My_button *DeleteButton() const { return m_delete; }

signals:
    void signal_this_clicked(int projectId);
    void signal_btn_delete_clicked(int projectId);

public slots:
    void slot_this_clicked();
    void slot_btn_delete_clicked();

protected:
    void enterEvent(QEvent *event) override;
    // Also called with a null event when another line is chosen.
    void leaveEvent(QEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    QWidget *m_inner = nullptr;
    My_button_Style_B *m_fold = nullptr;
    QLabel *m_title = nullptr;
    My_button *m_delete = nullptr;
    Father_Table *m_table = nullptr;
    int m_id = 0;
    bool m_own = false;
};
