#pragma once

#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class MyButtonAlphaBack;
class QLabel;
class UserCenterPageCustomersService_TextButton;

// The help centre of the user centre (page 6): the customer-service hotline
// and hours, a QQ contact button, the release text with "检查更新", and the
// links "帮助中心" and "更新日志".
//
// "检查更新" asks the platform for the newest client version; when it is
// newer than the running one (compared part by part), it writes the release
// notes to the file "v" of the user data folder and starts the updater in its
// manual mode ("MAN" as the first of eight '#'-joined fields); the program
// runs on and the updater takes over from there. A server text holding "#"
// would shift the updater's fields: such an update is refused.
class UserCenterPageCustomersService : public QWidget
{
    Q_OBJECT

public:
    // Starts a program with an argument list, not waiting for it; true when started.
    using Starter = std::function<bool(const QString &program, const QStringList &arguments)>;

    explicit UserCenterPageCustomersService(QWidget *parent);

    // Acts on an update reply (the steps after the request); true when the
    // updater was started.
    bool HandleUpdateReply(const QString &reply);
    // The updater argument of the last start (empty before).
    QString LastUpdaterArgument() const { return m_lastArgument; }
    QString LastUpdaterPath() const { return m_lastUpdater; }

    // What the check would otherwise take from the running program; tests set them.
    void SetStarter(Starter starter) { m_starter = std::move(starter); }
    void SetProgramDir(const QString &dir) { m_programDir = dir; }
    void SetDataDir(const QString &dir) { m_dataDir = dir; }
    void SetRunningVersion(int32_t number, const QString &text)
    {
        m_runningNumber = number;
        m_runningVersion = text;
    }

    static QString HelpAddress();
    static QString UpdateLogAddress();
    static QString QQAddress();

    QLabel *hotlineLabel() const { return m_hotline; }
    MyButtonAlphaBack *qqButton() const { return m_qq; }
    UserCenterPageCustomersService_TextButton *checkUpdateLink() const { return m_checkUpdate; }
    UserCenterPageCustomersService_TextButton *helpLink() const { return m_help; }
    UserCenterPageCustomersService_TextButton *updateLogLink() const { return m_updateLog; }

public slots:
    void Slot_BtnQQServiceClicked();
    void Slot_CheckUpdate_Clicked();
    void Slot_HelpManual_Clicked();
    void Slot_UpdateLog_Clicked();

private:
    UserCenterPageCustomersService_TextButton *Link(const char *text, int x, int y);

    QLabel *m_hotline = nullptr;
    MyButtonAlphaBack *m_qq = nullptr;
    UserCenterPageCustomersService_TextButton *m_checkUpdate = nullptr;
    UserCenterPageCustomersService_TextButton *m_help = nullptr;
    UserCenterPageCustomersService_TextButton *m_updateLog = nullptr;

    Starter m_starter;
    QString m_programDir;
    QString m_dataDir;
    int32_t m_runningNumber = 0;
    QString m_runningVersion;
    QString m_lastArgument;
    QString m_lastUpdater;
};
