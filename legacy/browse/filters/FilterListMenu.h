#pragma once

#include <QWidget>

class ListMenu_ViewTable;
class QGridLayout;
class QVBoxLayout;

// The popup of an attribute menu: a 230 x 400 rounded blue frame around the
// white value list.
class FilterListMenu : public QWidget
{
    Q_OBJECT

public:
    FilterListMenu(int pageType, QWidget *menuButton, int menuIndex);

    void ReloadList();
    void SetAttributeId(int id);
    ListMenu_ViewTable *List() const { return m_list; }

private:
    QGridLayout *m_grid = nullptr;
    QVBoxLayout *m_innerLayout = nullptr;
    QWidget *m_inner = nullptr;
    ListMenu_ViewTable *m_list = nullptr;
    QWidget *m_menuButton = nullptr;
    int m_menuIndex = 0;
    int m_pageType = 0;
    int m_attributeId = 0;
};
