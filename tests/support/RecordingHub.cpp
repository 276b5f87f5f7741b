/*
 * Stands in for the window layer: calls from the engine are appended to public lists or counted,
 * in call order, for a test to read afterwards. Install() in the constructor hands back the hub
 * that was in place and the destructor reinstalls it, so nested hubs must end in the reverse order
 * of their making.
 */
#include "support/RecordingHub.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// The package's file name of an address, "" when it names no plain file.
QString PackageFileName(const QString &url)
{
    const QString name = QFileInfo(QUrl(url).path()).fileName();
    // Joined to a folder, "." or ".." would name the folder itself or its parent instead of a file
    // in it.
    return name.isEmpty() || name == "." || name == ".." ? QString() : name;
}

} // namespace

RecordingHub::RecordingHub()
{
    m_previous = Install();
}

RecordingHub::~RecordingHub()
{
    Reinstall(m_previous);
}

void RecordingHub::RegisterUi(QWidget *ui, int uiId)
{
    registered << qMakePair(ui, uiId);
}

void RecordingHub::BumpUiVersion(const QString &key)
{
    bumpedVersions << key;
}

void RecordingHub::ShowAppTrayMessage(const QString &msg, bool silent)
{
    appTrayMessages << qMakePair(msg, silent);
}

void RecordingHub::ShowMessageToTrayIconBubble(int type, const QString &title, const QString &message,
                                               const QString &)
{
    // Title and message go in with one arg() call, so a title that contains "%3" is kept as it is.
    trayBubbles << QString("%1|%2|%3").arg(type).arg(title, message);
}

void RecordingHub::ShowTaskTrayMessage(const QString &message)
{
    taskTrayMessages << message;
}

void RecordingHub::SaveLastLogin(const std::string &account, const std::string &)
{
    // The password is not kept, even here.
    savedLogins << QString::fromStdString(account);
}

QString RecordingHub::GetUE4SceneFilePathFromUrlInDowmloadDir(const QString &url) const
{
    const QString name = PackageFileName(url);
    return name.isEmpty() || modelDownloadDir.isEmpty() ? QString() : modelDownloadDir + "/" + name;
}

void RecordingHub::SaveProjectSceneFromPlayer(const Json::Value &)
{
    ++savedPlans;
}

void RecordingHub::Slot_ShowFormOnStageLevelByKeyName(QString key_name, QString str_json_data)
{
    popups << key_name + "|" + str_json_data;
}

void RecordingHub::Slot_GenericReloadUIByKeyName(QString key_name, QString json_data)
{
    reloads << key_name + "|" + json_data;
}

void RecordingHub::Slot_show_msg_notice(QString _msg, bool isStateOk)
{
    notices << Notice{_msg, isStateOk, "plain"};
}

void RecordingHub::Slot_show_msg_notice_for_mat(QString _msg, bool isStateOk)
{
    notices << Notice{_msg, isStateOk, "mat"};
}

void RecordingHub::Slot_show_msg_notice_pic_for_mat(QString _msg)
{
    // This call carries no state, so the notice is recorded as ok.
    notices << Notice{_msg, true, "mat-picture"};
}

void RecordingHub::slot_ui_refresh_request_to_data_driver_args(int _ui_code, StringMap, bool)
{
    refreshCodes << _ui_code;
}

void RecordingHub::Slot_SkpFile_Finishedloading(int _id, bool _is_result_ok)
{
    finishedFiles << qMakePair(_id, _is_result_ok);
}
