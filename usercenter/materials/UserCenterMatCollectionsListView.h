#pragma once

#include "widgets/lists/paging/PagedListFrame.h"

#include <QString>
#include <QWidget>

class QGridLayout;
class Ui_ShowNoResult;
class UserCenterMatCollectionsListView_ViewTable;

// The paged material cards of the open group, with the no-result picture and
// the page bar. Reloads from page 1 on the key
// "UserCenterMatCollectionsListView" naming the open group; deleting a
// material asks first and loads the same page again.
class UserCenterMatCollectionsListView : public PagedListFrame
{
    Q_OBJECT

public:
    explicit UserCenterMatCollectionsListView(QWidget *parent);

    void ReloadFromFirstPage();

    UserCenterMatCollectionsListView_ViewTable *ViewTable() const { return m_view; }
    Ui_ShowNoResult *NoResult() const { return m_noResult; }

signals:
    void signal_LoadListPage(QString json);
    void signals_no_result(bool empty);

public slots:
    void Slot_ReloadUI(QString key, QString args);
    void slot_my_item_clicked(int id, QString json);
    void slot_item_delete(bool collected, int materialId);
    void Slot_mbtn_goto_toplist_clicked();
    void slot_recv_data(QString json);
    void slot_search_keywords_changed(QString text);
    void slot_search_keywords_clicked();
    void slot_choosed_tag_changed(int id);

private:
    QGridLayout *m_grid = nullptr;
    UserCenterMatCollectionsListView_ViewTable *m_view = nullptr;
    Ui_ShowNoResult *m_noResult = nullptr;
    QWidget *m_parent = nullptr;
    int m_unusedMode = 0;
    bool m_unusedFlag = false;
    QString m_className = "UserCenterMatCollectionsListView";
};
