#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class SceneLoadedListView_ViewTable;
class SelectPagesBar;
class Ui_ShowNoResult;

// The downloaded tab's list of the user centre: eight downloaded scenes a
// page, the page bar under them and the no-result picture over an empty page.
// It loads when the page asks, when a page is chosen, and on the reload key
// "SceneLoadedListView" (after a delete or re-download, a finished download
// and an installed package). The album slots belong to an album list that no
// connection reaches here.
class SceneLoadedListView : public QWidget
{
    Q_OBJECT

public:
    explicit SceneLoadedListView(QWidget *parent);

    // The first page again.
    void Reload();

    SceneLoadedListView_ViewTable *View() const { return m_view; }
    SelectPagesBar *PageBar() const { return m_pageBar; }
    Ui_ShowNoResult *NoResult() const { return m_noResult; }

signals:
    void signal_LoadListPage(QString json);
    void signals_no_result(bool empty);

public slots:
    void Slot_ReloadUI(QString key, QString arguments);
    void slot_my_item_clicked(int id, QString json);
    void slot_no_result(bool empty);
    void slot_album_delete(int id);
    void Slot_SelectBarNeedChange(int page, int pageCount);
    void Slot_mbtn_goto_toplist_clicked();
    void slot_recv_data(QString json);
    void slot_search_keywords_changed(QString keywords);
    void slot_search_keywords_clicked();
    void slot_choosed_tag_changed(int tag);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    SceneLoadedListView_ViewTable *m_view = nullptr;
    Ui_ShowNoResult *m_noResult = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    QWidget *m_owner = nullptr;
    int m_albumMode = 0;
    bool m_keywordsChanged = false;
    QString m_className = QStringLiteral("SceneLoadedListView");
};
