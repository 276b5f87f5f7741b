#pragma once

#include <QString>
#include <QWidget>

class SortBarInnerPage;

// The 190 x 584 side category menu of an older list page: one category level
// at a time on one of two pages; a level change slides the other page in from
// the right over 200 ms and hides the page that was shown. The hub's side of
// the menus (SideMenuHubRelay) answers a row click or a back request with
// the new level (signal_sort_bar_menu_change), which the menu shows.
class SideMemuSortBar : public QWidget
{
    Q_OBJECT

public:
    enum { MenuWidth = 190, MenuHeight = 584, SlideMs = 200 };

    SideMemuSortBar(QWidget *parent, int pageId);

    // The current page with the title and no back button, without sliding.
    void ReloadCurrentPage(QString title);

    int State() const { return m_state; }
    SortBarInnerPage *PageA() const { return m_pageA; }
    SortBarInnerPage *PageB() const { return m_pageB; }
    SortBarInnerPage *CurrentPage() const { return m_current; }
    SortBarInnerPage *OtherPage() const { return m_other; }

public slots:
    void slot_menu_change(QString _page_title, bool _can_back);

private slots:
    // The hub's new level of some page: shown when it is this menu's page.
    void slot_hub_menu_change(int pageId, QString title, bool canBack);

private:
    SortBarInnerPage *m_pageA = nullptr;
    SortBarInnerPage *m_pageB = nullptr;
    QWidget *m_parent = nullptr;
    int m_state = 1;
    SortBarInnerPage *m_current = nullptr;
    SortBarInnerPage *m_other = nullptr;
    int m_pageId = 0;
    int m_width = MenuWidth;
    int m_height = MenuHeight;
};
