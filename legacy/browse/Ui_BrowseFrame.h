#pragma once

#include <QWidget>

class BrowseModeSmall;
class QGridLayout;
class Ui_FilterBar;

// The filter bar over the card list of a browse page.
class Ui_BrowseFrame : public QWidget
{
    Q_OBJECT

public:
    // Made without a Qt parent: the page's layout adopts it.
    Ui_BrowseFrame(QWidget *parent, int pageType);

    void ReloadAsync(bool fresh = false);
    BrowseModeSmall *GetBrowseList() const { return m_list; }
    Ui_FilterBar *GetFilterBar() const { return m_filterBar; }

private:
    QGridLayout *m_grid = nullptr;
    BrowseModeSmall *m_list = nullptr;
    Ui_FilterBar *m_filterBar = nullptr;
    QWidget *m_parent = nullptr;
    int m_pageType = 0;
};
