#pragma once

#include <QWidget>

#include <functional>

class BrowseModeSmall_ViewTable;
class QGridLayout;
class QLabel;
class SelectPagesBar;

// The card list of a browse page: the card grid, a no-result picture shown
// instead of it when the page is empty, and the page selector at the bottom.
class BrowseModeSmall : public QWidget
{
    Q_OBJECT

public:
    BrowseModeSmall(QWidget *parent, int pageType);

    // Loads the current page of the page's list driver on a worker thread;
    // fresh: the driver first starts again from page 1, and counted (when
    // given) gets the count of models found once this load has applied its
    // answer (GUI thread). A later reload takes the place of an earlier one's
    // counted.
    void ReloadAsync(bool fresh = false, std::function<void(int)> counted = {});
    SelectPagesBar *GetPageBar() const { return m_pageBar; }
    BrowseModeSmall_ViewTable *GetViewTable() const { return m_table; }
    QLabel *NoResultLabel() const { return m_noResult; }

public slots:
    void slot_item_clicked(int id, QString url);
    void slot_item_Finishedloading(int _key_id, bool _is_result_ok);
    void slot_no_result(bool empty);
    // The page selector follows the loaded page (no signal).
    void slot_select_bar_need_changed(int page, int pageCount);
    void slot_counted(quint64 generation, int count);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    BrowseModeSmall_ViewTable *m_table = nullptr;
    QLabel *m_noResult = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    QWidget *m_parent = nullptr;
    int m_pageType = 0;
    // The asker of the newest reload's count and that reload's generation.
    std::function<void(int)> m_counted;
    quint64 m_countedGeneration = 0;
};
