#pragma once

#include <QWidget>

class BrowseModeSmall;
class QGridLayout;
class SelectPagesBar;
class Ui_BrowseFrame;
class Ui_FilterBar;

// The texture browse page: the category side bar beside a browse frame of
// page type 2. Registers with the UI hub as page 302.
class MainPageTextureBrowse : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageTextureBrowse(int kept);

    void ReloadAsync();
    // The side bar's column (at least 160 px wide). The category menu itself
    // is set in by SetSideBar once it exists.
    QWidget *GetSideBar() const { return m_sideBar; }
    void SetSideBar(QWidget *menu);
    Ui_BrowseFrame *GetBrowseFrame() const { return m_frame; }
    BrowseModeSmall *GetBrowseList() const;
    SelectPagesBar *GetPageBar() const;
    Ui_FilterBar *GetFilterBar() const;

public slots:
    void ReloadPage();
    void ReloadList();

private:
    QGridLayout *m_grid = nullptr;
    QWidget *m_sideBar = nullptr;
    Ui_BrowseFrame *m_frame = nullptr;
    int m_kept = 0;
};
