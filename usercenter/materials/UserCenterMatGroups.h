#pragma once

#include "data/net/StringMap.h"
#include "widgets/lists/paging/PagedListFrame.h"

#include <QString>
#include <QWidget>

class MainPageVRSceneLiButtonHottest;
class MyButtonAlphaBack;
class QGridLayout;
class Ui_ShowNoResult;
class UserCenterMatGroups_ViewTable;
class UserCenterPageMat;

// The group grid of "我的素材库": the "上传素材" button over a paged grid of
// the user's material groups (UserCenterMatGroups_ViewTable). A group card
// opens that group's materials in the page; the create card opens the group
// form; deleting a group asks first. Reloads on the exact key
// "UserCenterMatGroups".
class UserCenterMatGroups : public PagedListFrame
{
    Q_OBJECT

public:
    explicit UserCenterMatGroups(UserCenterPageMat *page);

    // The upload button's look, then the grid from page 1.
    void Refresh();
    // Blue when the account may upload another material, grey otherwise.
    void UpdateUploadButtonLook();
    // The style maps of the two looks.
    static StringMap UploadStyles(bool allowed);

    MainPageVRSceneLiButtonHottest *UploadButton() const { return m_upload; }
    MyButtonAlphaBack *CreateButton() const { return m_create; }
    UserCenterMatGroups_ViewTable *ViewTable() const { return m_view; }
    Ui_ShowNoResult *NoResult() const { return m_noResult; }

signals:
    void signal_LoadListPage(QString groupJson);
    void signals_no_result(bool empty);
    void Signal_ShowFormUserUploadMat(QString key, QString args);

public slots:
    void Slot_ReloadUI(QString key, QString args);
    void slot_my_item_clicked(int groupId, QString groupJson);
    void slot_album_delete(int groupId);
    void Slot_mbtn_upload_mat_clicked();
    void Slot_mbtn_create_group_clicked();

private:
    QGridLayout *m_grid = nullptr;
    MainPageVRSceneLiButtonHottest *m_upload = nullptr;
    MyButtonAlphaBack *m_create = nullptr;
    UserCenterMatGroups_ViewTable *m_view = nullptr;
    Ui_ShowNoResult *m_noResult = nullptr;
    UserCenterPageMat *m_page = nullptr;
    QString m_className = "UserCenterMatGroups";
};
