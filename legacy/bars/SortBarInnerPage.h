#pragma once

#include <QWidget>

class My_button;
class QGridLayout;
class QLabel;
class SideMemuSortBar;
class SortBarInnerPage_ViewTable;

// One page of the side category menu: a title bar with a back button over the
// list of one category level.
class SortBarInnerPage : public QWidget
{
    Q_OBJECT

public:
    SortBarInnerPage(int pageId, QWidget *menu);

    // The title, the back button exactly when going back is possible, and a
    // fresh load of the list.
    void ShowPage(QString title, bool canGoBack);

    QLabel *TitleLabel() const { return m_title; }
    My_button *BackButton() const { return m_back; }
    SortBarInnerPage_ViewTable *List() const { return m_list; }

signals:
    void signal_do_back(int pageId);

public slots:
    void slot_btn_back_clicked();

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_titleGrid = nullptr;
    QWidget *m_titlePanel = nullptr;
    QLabel *m_title = nullptr;
    My_button *m_back = nullptr;
    SortBarInnerPage_ViewTable *m_list = nullptr;
    QWidget *m_menu = nullptr;
    int m_pageId = 0;
};
