#pragma once

#include "widgets/kit/windows/MoveWidget_Base.h"

class My_button;
class QGridLayout;
class WindowUserNewsBox_Head;
class WindowUserNewsBox_ViewTable;

// The user news box: the unread push messages of the local store, each
// opening its web address when clicked; "open all" opens and marks every
// listed message, "ignore all" only marks them. Registered as UI id 10.
class WindowUserNewsBox : public MoveWidget_Base
{
    Q_OBJECT

public:
    explicit WindowUserNewsBox(QWidget *parent);

    // Greets the account, reloads the list and refreshes the unread count.
    Q_INVOKABLE void ReloadNews();
    Q_INVOKABLE void SetUnreadCount(int count);
    // Marks every listed message read, opening each web address when open.
    void ProcessAllNews(bool open);

    WindowUserNewsBox_Head *head() const { return m_head; }
    WindowUserNewsBox_ViewTable *list() const { return m_list; }
    My_button *openAllButton() const { return m_openAll; }
    My_button *ignoreAllButton() const { return m_ignoreAll; }

public slots:
    void slot_btn_window_minimize_clicked();
    void slot_btn_window_close_clicked();
    void slot_btn_open_all_clicked();
    void slot_btn_ignor_all_clicked();

private:
    void setupUi();

    int m_width = 600;
    int m_height = 530;
    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    WindowUserNewsBox_Head *m_head = nullptr;
    QWidget *m_middle = nullptr;
    QWidget *m_leftBorder = nullptr;
    QWidget *m_rightBorder = nullptr;
    QWidget *m_toolBar = nullptr;
    My_button *m_openAll = nullptr;
    My_button *m_ignoreAll = nullptr;
    WindowUserNewsBox_ViewTable *m_list = nullptr;
    QWidget *m_bottom = nullptr;
};
