#pragma once

#include <QWidget>

class BrowseModeSmall;
class QGridLayout;
class SelectPagesBar;
class Ui_BrowseFrame;
class Ui_FilterBar;

// What the model and texture browse pages share: a browse frame (filter bar,
// card grid and page selector) that the UI hub reloads and reaches through
// the page from the moment the page registered with it.
class BrowseFramePage : public QWidget
{
    Q_OBJECT

public:
    void ReloadAsync();
    Ui_BrowseFrame *GetBrowseFrame() const { return m_frame; }
    BrowseModeSmall *GetBrowseList() const;
    SelectPagesBar *GetPageBar() const;
    Ui_FilterBar *GetFilterBar() const;

public slots:
    // The hub's calls by name: a fresh query from page 1 (and the filter
    // menus of the category), or the current page again.
    void ReloadPage();
    void ReloadList();

protected:
    // A page without parent, over a zeroed grid whose column 1 stretches;
    // the frame (of the page type) is made but not yet laid out.
    explicit BrowseFramePage(int pageType);

    QGridLayout *m_grid = nullptr;
    Ui_BrowseFrame *m_frame = nullptr;
};
