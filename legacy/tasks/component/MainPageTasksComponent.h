#pragma once

#include <QMetaObject>
#include <QString>
#include <QWidget>

class C_TextButton;
class MainPageTasksComponent_ImageView;
class MainPageTasksSubuserListview;
class My_button;
class PageTasksComponent_ViewTable;
class QGridLayout;
class QLabel;
class Ui_ButtonLoadingNow;

// The task component page: one component of a collaborative project (title,
// person in charge, last update, picture) over the cards of its .skp
// versions on the server, default first. The creator reassigns it (never the
// main component); the creator and the person in charge upload a version and
// open its local folder; any member saves, deletes or promotes a version.
// Every change is followed by a refetch of the project and a reload.
class MainPageTasksComponent : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageTasksComponent(QWidget *owner);

    // Fetches the project again and shows the component.
    void LoadComponent(int projectId, int componentId);
    void SetUploading(bool on);

    int ProjectId() const { return m_projectId; }
    int ComponentId() const { return m_componentId; }
    QString ComponentTitle() const { return m_componentTitle; }
    QString MainComponentTitle() const { return m_mainTitle; }
    QLabel *TitleLabel() const { return m_title; }
    C_TextButton *WorkerLink() const { return m_workerLink; }
    My_button *WorkerDropDown() const { return m_dropDown; }
    QLabel *LastUpdateLabel() const { return m_lastUpdate; }
    My_button *OpenFolderButton() const { return m_openDir; }
    Ui_ButtonLoadingNow *UploadButton() const { return m_upload; }
    My_button *ReturnButton() const { return m_return; }
    MainPageTasksComponent_ImageView *ImageView() const { return m_image; }
    PageTasksComponent_ViewTable *VersionGrid() const { return m_versions; }
    MainPageTasksSubuserListview *Chooser() const { return m_chooser; }

public slots:
    void slot_mbtn_return_back_clicked();
    void slot_clicked_btn_worker_name();
    void slot_change_component_worker(int userId);
    void slot_clicked_mbtn_upload_file();
    void slot_clicked_mbtn_open_dir();
    void slot_delete_skp(int versionId);
    void slot_set_default_skp(int versionId);
    void slot_reload_component_pic();
    void slot_finished_loading(int componentId);

private:
    void BuildLook();
    void BuildInfoPanel();
    // After a successful change: the project again, and this page with it.
    void Refetch();

    QGridLayout *m_grid = nullptr;
    QGridLayout *m_headGrid = nullptr;
    QGridLayout *m_historyGrid = nullptr;
    My_button *m_return = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_workerCaption = nullptr;
    C_TextButton *m_workerLink = nullptr;
    My_button *m_dropDown = nullptr;
    QLabel *m_upperLine = nullptr;
    QWidget *m_info = nullptr;
    MainPageTasksComponent_ImageView *m_image = nullptr;
    QLabel *m_lastUpdateCaption = nullptr;
    QLabel *m_lastUpdate = nullptr;
    QLabel *m_reminderCaption = nullptr;
    QLabel *m_reminder = nullptr;
    My_button *m_openDir = nullptr;
    Ui_ButtonLoadingNow *m_upload = nullptr;
    QLabel *m_historyCaption = nullptr;
    QLabel *m_lowerLine = nullptr;
    PageTasksComponent_ViewTable *m_versions = nullptr;
    MainPageTasksSubuserListview *m_chooser = nullptr;
    QWidget *m_owner = nullptr;
    int m_projectId = 0;
    int m_componentId = 0;
    QString m_componentTitle;
    QString m_mainTitle;
    QMetaObject::Connection m_uploadEnd;
};
