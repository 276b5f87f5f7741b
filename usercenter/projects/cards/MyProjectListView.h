#pragma once

#include "widgets/lists/paging/PagedListFrame.h"

#include <QString>
#include <QWidget>

class MyProjectListView_ViewTable;
class QGridLayout;
class Ui_ShowNoResult;

// The paged list of the user's locally saved project scenes (page key
// "MyProjectListView"): the grid, its no-result label and its page bar.
class MyProjectListView : public PagedListFrame
{
    Q_OBJECT

public:
    explicit MyProjectListView(QWidget *owner);
    ~MyProjectListView() override;

    MyProjectListView_ViewTable *Table() const { return table; }
    Ui_ShowNoResult *NoResultLabel() const { return no_result; }

signals:
    void signal_LoadListPage(QString);
    void signals_no_result(bool);

public slots:
    void Slot_ReloadUI(QString key_name, QString str_json);
    void slot_my_item_clicked(int id, QString text);
    void slot_album_delete(int id);
    void Slot_mbtn_goto_toplist_clicked();
    void slot_recv_data(QString text);
    void slot_search_keywords_changed(QString text);
    void slot_search_keywords_clicked();
    void slot_choosed_tag_changed(int id);

private:
    void setupUi();

    QGridLayout *layout = nullptr;
    QGridLayout *unused_layout = nullptr;
    MyProjectListView_ViewTable *table = nullptr;
    Ui_ShowNoResult *no_result = nullptr;
    QWidget *owner = nullptr;
    int album_mode = 0;
    bool keywords_changed = false;
    QString key_name;
};
