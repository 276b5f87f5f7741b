#pragma once

#include "data/session/UiHub.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// A UI hub for tests of the engine alone: installed while it lives, it keeps
// what the engine asked of the windows (notices, tray bubbles, reloads and
// popups by key name, page switches, loading-mask calls) and answers the
// scene paths from the folder a test gives it.
class RecordingHub : public UiHub
{
    Q_OBJECT

public:
    // A notice: its text, the state icon asked for, and the kind
    // ("plain", "mat", "mat-picture").
    struct Notice {
        QString text;
        bool ok = true;
        QString kind;
    };

    RecordingHub();
    // The hub installed before this one is installed again.
    ~RecordingHub() override;

    void RegisterUi(QWidget *ui, int uiId) override;
    void BumpUiVersion(const QString &key) override;
    void ShowAppTrayMessage(const QString &msg, bool silent = false) override;
    void ShowMessageToTrayIconBubble(int type, const QString &title, const QString &message,
                                     const QString &other) override;
    void ShowTaskTrayMessage(const QString &message) override;
    UserConfig *GetUserConfig() const override { return nullptr; }
    void SaveLastLogin(const std::string &account, const std::string &password) override;
    QString GetModelDownloadDir() const override { return modelDownloadDir; }
    QString GetUE4SceneDirInEngineDir() const override { return sceneDirInEngine; }
    QString GetUE4SceneFilePathFromUrlInDowmloadDir(const QString &url) const override;
    void SaveProjectSceneFromPlayer(const Json::Value &plan) override;
    void SetFrandleDownloadProgressBar(QProgressBar *) override { ++progressBarsSet; }

public slots:
    void Slot_ShowFormOnStageLevelByKeyName(QString key_name, QString str_json_data) override;
    void Slot_GenericReloadUIByKeyName(QString key_name, QString json_data) override;
    void Slot_show_msg_notice(QString _msg, bool isStateOk = true) override;
    void Slot_show_msg_notice_for_mat(QString _msg, bool isStateOk = true) override;
    void Slot_show_msg_notice_pic_for_mat(QString _msg) override;
    void Slot_show_album_page(int flag) override { albumPages << flag; }
    void Slot_transfer_history_page_switch(int page) override { transferPages << page; }
    void slot_ui_refresh_request_to_data_driver_args(int _ui_code, StringMap _args, bool _is_first) override;
    void Slot_push_message_box_show() override { ++pushBoxesShown; }
    void Slot_SkpFile_Finishedloading(int _id, bool _is_result_ok) override;
    void Slot_api_start_loading() override { ++loadingStarts; }
    void Slot_api_finish_loading(StringMap) override { ++loadingFinishes; }
    void Slot_AfterCheckedInstalledVRFrandle() override { ++frandleChecks; }

private:
    UiHub *m_previous = nullptr;

public:
    // Given by the test.
    QString modelDownloadDir;
    QString sceneDirInEngine;

    // What was asked.
    QList<QPair<QWidget *, int>> registered;
    QStringList bumpedVersions;
    QList<QPair<QString, bool>> appTrayMessages;  // text, silent
    QStringList taskTrayMessages;
    QStringList trayBubbles;  // "type|title|message"
    QList<Notice> notices;
    QStringList reloads;  // "key|json"
    QStringList popups;   // "key|json"
    QList<int> albumPages;
    QList<int> transferPages;
    QList<int> refreshCodes;
    QList<QPair<int, bool>> finishedFiles;
    QStringList savedLogins;
    int savedPlans = 0;
    int pushBoxesShown = 0;
    int loadingStarts = 0;
    int loadingFinishes = 0;
    int frandleChecks = 0;
    int progressBarsSet = 0;
};
