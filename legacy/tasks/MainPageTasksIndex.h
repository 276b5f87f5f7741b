#pragma once

#include "data/net/StringMap.h"

#include <QMetaObject>
#include <QWidget>

class C_TextButton;
class MainPageTasksSelectStatus;
class MyQLineEdit_Switchable;
class My_button;
class PageTasksIndex_ViewTable;
class QGridLayout;
class QLabel;
class Ui_ButtonLoadingNow;
class Ui_LongTxtEditer;

// The task project page: one collaborative project of the signed-in user
// (name, introduction, creator, status) over the cards of its components.
// The creator renames it, edits the introduction and switches its status;
// every member downloads it, opens its local folder and refreshes it. Reads
// the project driver's cache; changes go to the server and are refetched.
class MainPageTasksIndex : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageTasksIndex(QWidget *owner);

    // The project from the driver's cache; a record that does not parse
    // leaves the page as it was.
    void LoadProject(int projectId);
    // "已完成" for 1, "进行中" for anything else.
    static QString StatusText(int status);
    void SetDownloading(bool on);
    // Sends the fields; on success the project is fetched again and shown.
    void ModifyProject(const StringMap &fields);

    int ProjectId() const { return m_projectId; }
    int Status() const { return m_status; }
    MyQLineEdit_Switchable *NameEditor() const { return m_name; }
    QLabel *CreatorLabel() const { return m_creator; }
    C_TextButton *StatusLink() const { return m_statusLink; }
    My_button *StatusDropDown() const { return m_dropDown; }
    Ui_ButtonLoadingNow *DownloadButton() const { return m_download; }
    My_button *OpenFolderButton() const { return m_openDir; }
    My_button *RefreshButton() const { return m_refresh; }
    Ui_LongTxtEditer *IntroductionEditor() const { return m_brief; }
    PageTasksIndex_ViewTable *CardGrid() const { return m_cards; }
    MainPageTasksSelectStatus *StatusPopup() const { return m_statusPopup; }

public slots:
    void slot_clicked_btn_status();
    void slot_change_status();
    void slot_clicked_mbtn_download_project();
    void slot_clicked_mbtn_open_dir_();
    void slot_clicked_mbtn_refresh_project_();
    void slot_ql_project_name_changed(QString text);
    void slot_ql_project_introduce_changed(QString text);
    void slot_clicked_ql_tutorial_txt();
    void slot_finished_loading(int projectId);

private:
    void BuildLook();

    QGridLayout *m_grid = nullptr;
    QGridLayout *m_headGrid = nullptr;
    QGridLayout *m_briefGrid = nullptr;
    QGridLayout *m_actionGrid = nullptr;
    QGridLayout *m_refreshGrid = nullptr;
    QLabel *m_nameCaption = nullptr;
    MyQLineEdit_Switchable *m_name = nullptr;
    QLabel *m_creatorCaption = nullptr;
    QLabel *m_creator = nullptr;
    QLabel *m_statusCaption = nullptr;
    C_TextButton *m_statusLink = nullptr;
    My_button *m_dropDown = nullptr;
    QLabel *m_upperLine = nullptr;
    Ui_ButtonLoadingNow *m_download = nullptr;
    My_button *m_openDir = nullptr;
    My_button *m_refresh = nullptr;
    C_TextButton *m_tutorial = nullptr;
    QLabel *m_briefCaption = nullptr;
    Ui_LongTxtEditer *m_brief = nullptr;
    QLabel *m_lowerLine = nullptr;
    PageTasksIndex_ViewTable *m_cards = nullptr;
    MainPageTasksSelectStatus *m_statusPopup = nullptr;
    QWidget *m_owner = nullptr;
    int m_status = 0;
    int m_projectId = 0;
    QMetaObject::Connection m_downloadEnd;
};
