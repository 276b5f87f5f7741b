#pragma once

#include <QWidget>

class BrowseModeSmall;
class QGridLayout;
class SelectPagesBar;
class Ui_BrowseFrame;
class Ui_FilterBar;

// The model browse page of the old page host: a browse frame filling the
// page. Registers with the UI hub under its page id, which reloads it and
// reaches its filter bar and page selector from then on.
class MainPageModelBrowse : public QWidget
{
    Q_OBJECT

public:
    MainPageModelBrowse(int pageId, QWidget *kept);

    void ReloadAsync();
    Ui_BrowseFrame *GetBrowseFrame() const { return m_frame; }
    BrowseModeSmall *GetBrowseList() const;
    SelectPagesBar *GetPageBar() const;
    Ui_FilterBar *GetFilterBar() const;
    int PageId() const { return m_pageId; }

public slots:
    // The hub's calls by name: a fresh query from page 1 (and the filter
    // menus of the category), or the current page again.
    void ReloadPage();
    void ReloadList();

protected:
    QGridLayout *m_grid = nullptr;
    Ui_BrowseFrame *m_frame = nullptr;
    QWidget *m_kept = nullptr;
    int m_pageId = 0;
};
