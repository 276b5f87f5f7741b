#pragma once

#include <QWidget>

class Tags_CreateForm;
class Tags_GatherForm;
class QGridLayout;

// The tag popup: page 1 chooses an album to collect a model into, page 2
// edits an album's tags. One page shows at a time.
class TagsForms : public QWidget
{
    Q_OBJECT

public:
    explicit TagsForms(QWidget *parent);

    // type > 0 chooses the page (2 means the tag page was asked for
    // directly); then the current page is switched in and the popup shown.
    void ShowPage(int type);
    // 1 reloads and shows the chooser, 2 resets and shows the tag page;
    // other numbers do nothing.
    void SwitchPage(int page);

    int CurrentPage() const { return m_page; }
    Tags_GatherForm *GatherForm() const { return m_gather; }
    Tags_CreateForm *CreateForm() const { return m_create; }

public slots:
    void slot_mbtn_close_clicked();
    void slot_sub_page_switched(int page);

private:
    QGridLayout *m_grid = nullptr;
    Tags_GatherForm *m_gather = nullptr;
    Tags_CreateForm *m_create = nullptr;
    QWidget *m_parent = nullptr;
    int m_page = 1;
};
