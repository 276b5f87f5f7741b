#pragma once

#include <QWidget>

#include <functional>

class MainPageCollections_GatherForm;
class QGridLayout;

// The two-page popup of the collections pages: page 1 is an album chooser,
// page 2 a form the chooser leads to (or that is opened directly). One page
// shows at a time. The album popup and the tag popup differ only in their
// pages.
class MainPageCollectionsSubFormsBase : public QWidget
{
    Q_OBJECT

public:
    // type > 0 chooses the page (2 means the second page was asked for
    // directly); then the current page is switched in and the popup shown.
    void ShowPage(int type);
    // 1 reloads and shows the chooser, 2 resets and shows the second page;
    // other numbers do nothing.
    void SwitchPage(int page);

    int CurrentPage() const { return m_page; }

public slots:
    void slot_mbtn_close_clicked();
    void slot_sub_page_switched(int page);

protected:
    explicit MainPageCollectionsSubFormsBase(QWidget *parent);

    // Stacks the two pages; the second starts hidden.
    template <class SecondPage>
    void Assemble(MainPageCollections_GatherForm *gather, SecondPage *second)
    {
        m_resetSecond = [second] { second->Reset(); };
        m_openSecondDirectly = [second](bool directly) { second->SetOpenedDirectly(directly); };
        Stack(gather, second);
    }

private:
    void Stack(MainPageCollections_GatherForm *gather, QWidget *second);

    QGridLayout *m_grid = nullptr;
    MainPageCollections_GatherForm *m_gather = nullptr;
    QWidget *m_second = nullptr;
    std::function<void()> m_resetSecond;
    std::function<void(bool)> m_openSecondDirectly;
    QWidget *m_parent = nullptr;
    int m_page = 1;
};
