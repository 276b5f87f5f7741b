#pragma once

#include "widgets/lists/paging/PagedListFrame.h"

#include <QString>

class MyProjectPageCustomGroups_ViewTable;
class QGridLayout;
class Ui_ShowNoResult;

// The user's sibling-tool projects as cards, eight a page with a page bar.
// Opening a card asks the owner to show that project's plans
// (signal_LoadListPage with the project id). Reloads on the key
// "MyProjectPageCustomGroups".
class MyProjectPageCustomGroups : public PagedListFrame
{
    Q_OBJECT

public:
    explicit MyProjectPageCustomGroups(QWidget *parent);

    // From page 1 again.
    void Reload();

    MyProjectPageCustomGroups_ViewTable *ViewTable() const { return view_table; }
    Ui_ShowNoResult *NoResultLabel() const { return label_no_result; }

signals:
    void signal_LoadListPage(QString projectId);
    void signals_no_result(bool empty);
    void Signal_ShowFormUserUploadMat(QString key, QString argument);
    // A page of projects was loaded (the page bar knows its count).
    void signal_list_data_changed();

public slots:
    void Slot_ReloadUI(QString key, QString text);
    void slot_my_item_clicked(int id, QString text);
    void slot_album_delete(int _id);
    void Slot_SelectBarNeedChange(int page, int count) override;
    void Slot_mbtn_upload_mat_clicked();
    void Slot_mbtn_create_group_clicked();

private:
    QGridLayout *layout = nullptr;
    MyProjectPageCustomGroups_ViewTable *view_table = nullptr;
    Ui_ShowNoResult *label_no_result = nullptr;
    QWidget *owner = nullptr;
    QString key_name;
};
