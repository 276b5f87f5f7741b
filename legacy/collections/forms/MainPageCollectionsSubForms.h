#pragma once

#include <QWidget>

class MainPageCollections_CreateForm;
class MainPageCollections_GatherForm;
class QGridLayout;

// The album popup of the collections pages: page 1 collects a model into an
// album, page 2 creates an album. One page shows at a time.
class MainPageCollectionsSubForms : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageCollectionsSubForms(QWidget *parent);

    // type > 0 chooses the page (2 means the create page was asked for
    // directly); then the current page is switched in and the popup shown.
    void ShowPage(int type);
    // 1 reloads and shows the chooser, 2 empties and shows the create page;
    // other numbers do nothing.
    void SwitchPage(int page);

    int CurrentPage() const { return m_page; }
    MainPageCollections_GatherForm *GatherForm() const { return m_gather; }
    MainPageCollections_CreateForm *CreateForm() const { return m_create; }

public slots:
    void slot_mbtn_close_clicked();
    void slot_sub_page_switched(int page);

private:
    QGridLayout *m_grid = nullptr;
    MainPageCollections_GatherForm *m_gather = nullptr;
    MainPageCollections_CreateForm *m_create = nullptr;
    QWidget *m_parent = nullptr;
    int m_page = 1;
};
