#pragma once

#include <QString>
#include <QWidget>

class PageVRSceneLibListView_ViewTable;
class QGridLayout;
class SelectPagesBar;
class Ui_ShowNoResult;

// The VR scene grid of the scene library page: ten scene cards a page, the
// page bar under them and the no-result picture over an empty page. Its
// album slots are carried for an album list that no running path shows.
class PageVRSceneLibListView : public QWidget
{
    Q_OBJECT

public:
    explicit PageVRSceneLibListView(QWidget *parent);

    // The first page again (the query changed).
    void Reload();

    PageVRSceneLibListView_ViewTable *View() const { return m_view; }
    SelectPagesBar *PageBar() const { return m_pageBar; }
    Ui_ShowNoResult *NoResult() const { return m_noResult; }

signals:
    void signal_LoadListPage(QString json);
    void signals_no_result(bool empty);

public slots:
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
    PageVRSceneLibListView_ViewTable *m_view = nullptr;
    Ui_ShowNoResult *m_noResult = nullptr;
    SelectPagesBar *m_pageBar = nullptr;
    QWidget *m_owner = nullptr;
    bool m_albumMode = false;
    bool m_keywordsChanged = false;
};
