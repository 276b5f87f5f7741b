#pragma once

#include "data/net/DataDriver.h"
#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>

class QTimerEvent;

// The client's session with the platform's REST host: the login ("clogin/")
// that yields the token of every REST request, the nickname and the brand id,
// and registers this computer by its machine code; around it the upload right,
// the brand information, the online count and the kick-out check. One
// instance, reached through MMSCMibSingleton<Login_DataDriver>.
//
// DoLogin runs on the login window's worker thread; the checks on the GUI
// thread. No lock guards the fields: the periodic checks start only after the
// login has finished.
class Login_DataDriver : public QObject, public DataDriver, public MMSCMibSingleton<Login_DataDriver>
{
    Q_OBJECT

public:
    Login_DataDriver();

    bool DoLogin(const QString &name, const QString &password);
    // Empties every field but the brand information.
    void ClearSession();
    bool APIGetOnlineUsers();
    // True when the check was answered; IsKickedOut then tells the answer.
    bool APICheckKickout();
    bool APICheckMaterialUpload();
    bool APIGetBrandInfos();
    // The reply text goes to the caller; false in every case.
    bool APIPubCheck(QString &reply);
    // Passes a log text to the platform; false in every case. The text is
    // fields "key=value" joined by ","; each value made by RemoteLogValue.
    bool APIUploadRemoteLog(const QString &text);
    // A field value of the remote log text: its own "%", "," and "=" escaped
    // (%25, %2C, %3D), so that the text splits at its fields' signs only and
    // each value decodes to what was given; controls become blanks.
    static QString RemoteLogValue(const QString &value);
    bool GetLocalNick(const QString &email, QString &nick);
    bool CheckOfflineLogin(const QString &password, const QString &email);
    void SetNick(const QString &text);
    void SetLoggingIn(bool loggingIn);
    // Writes "yyyy-MM-dd hh:mm:ss|" and the byte-shifted text as the only line
    // of the file "v" in the user data folder. Both session drivers write it.
    static bool WriteShiftedNote(const QString &text);

    bool IsLoggingIn() const { return m_loggingIn; }
    bool IsLoggedIn() const { return m_loggedIn; }
    bool IsOnlineLogin() const { return m_onlineLogin; }
    // The token and password: on a job's thread the job's copy, taken when
    // it was posted (SessionCopy); on the driver's own thread the session
    // itself; on any other thread the session as last published.
    QString GetToken() const;
    QString GetInfoText() const { return m_infoText; }
    QString GetUserName() const { return m_nickname; }
    QString GetPassword() const;
    int GetOnlineUserCount() const { return m_usersOnline; }
    bool IsKickedOut() const { return m_kickedOut; }
    int GetBid() const { return m_bid; }
    bool CanUploadMat() const { return m_uploadAllowed; }
    bool IsBrandAccount() const { return m_bid > 0; }
    QString GetMachineCode() const { return m_machineCode; }
    // The brand-information value under the key, or "-3" when there is none.
    QString GetUserInfoValue(const QString &key) const;
    bool FindUserInfoValue(const QString &key, QString &value) const;

    // Interval of the re-login timer (120000 ms; tests shorten it).
    void SetReloginIntervalMs(int ms) { m_reloginIntervalMs = ms; }
    int GetReloginTimerId() const { return m_reloginTimer; }

signals:
    void signal_relogin_start();
    void signal_relogin_succ(QString);

public slots:
    void slot_relogin_execute();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QString MaskForLog(const QString &text) const;
    // After each change of the token or the password: what jobs posted from
    // then on take.
    void PublishSession() const;
    bool OnOwnThread() const;

    QString m_name;
    QString m_password;
    // Set on the GUI thread before the login worker starts, cleared by the
    // worker as its last step, read by both.
    std::atomic<bool> m_loggingIn{false};
    bool m_loggedIn = false;
    bool m_onlineLogin = false;
    QString m_token;
    QString m_infoText;
    QString m_nickname;
    int m_usersOnline = 0;
    QString m_machineCode;
    bool m_kickedOut = false;
    int m_bid = 0;
    bool m_uploadAllowed = false;
    int m_reloginTimer = 0;
    // Written at sign-in, read by the filters' load threads.
    mutable QMutex m_brandInfoLock;
    StringMap m_brandInfo;

    int m_reloginIntervalMs = 120000;
};
