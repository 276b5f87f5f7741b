#pragma once

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <string>

class UserConfig;

namespace QKeychain {
class Job;
}

// Where the remembered login's password is kept: in the desktop's keyring (the
// Secret Service, through QtKeychain) when one answers, otherwise in the local
// store's "s_lastpassword" row, as it always was; the log says once which it
// is when there is no keyring. A password an older program left in that row is
// moved into the keyring and the row emptied.
//
// The keyring answers through the GUI thread's event loop; nothing here waits
// for it. The read at start ends in Settled, and whoever filled a window with
// the configuration's password before then fills it again. A keyring that does
// not answer within the time-out counts as absent for the rest of the run.
//
// Made and started by the client identity with the configuration record it
// loads, and kept as long as that record. Keep may be called on any thread (the
// login thread keeps the password it signed in with); the rest runs on the GUI
// thread.
class RememberedPassword : public QObject
{
    Q_OBJECT

public:
    enum class Place { Undecided, Keyring, PrivateStore };
    enum { DefaultAnswerTimeoutMs = 5000 };

    RememberedPassword();
    ~RememberedPassword() override;

    // The record as UserConfig::Load left it: a password from the store moves
    // into the keyring; otherwise the keyring's password of the remembered
    // account is put into the record when it arrives.
    void Start(UserConfig *config);

    // Remembers the account's password in the place there is (an empty
    // password forgets it). The caller puts both into the record itself, after
    // this call: a keyring answer still to come then no longer overwrites them.
    void Keep(const std::string &account, const std::string &password);

    // Whether the record holds what there is to read (the start's read ended).
    bool IsSettled() const { return m_settled; }
    Place place() const;
    // Whether a keyring job runs or a password still waits to be written (GUI
    // thread).
    bool IsBusy() const;

    void SetAnswerTimeoutMs(int ms) { m_timer.setInterval(ms); }

    // The keyring's service name and the store row the password is kept in.
    static QString ServiceName();
    static QString StoreKey();

signals:
    // The start's read ended (the record may have its password now).
    void Settled();
    // Nothing is left to write (after Keep, or the move at start).
    void Idle();

private:
    struct Wish
    {
        bool pending = false;
        QString account;
        QString password;
        int number = 0;
    };

    void StartRead(const QString &account);
    void WriteNext();
    void StartJob(QKeychain::Job *job);
    void OnReadEnded(QKeychain::Job *job, const QString &account, int keepsBefore);
    void OnWriteEnded(QKeychain::Job *job, const Wish &wish);
    void OnDeleteEnded(QKeychain::Job *job, const QString &account);
    void OnTimeout();
    void EndJob();
    void Settle();
    void UsePrivateStore(const QString &why);
    void WriteStoreRow(const QString &password);
    void CheckIdle();

    mutable QMutex m_mutex;
    Place m_place = Place::Undecided;
    Wish m_wish;
    int m_keeps = 0;

    UserConfig *m_config = nullptr;
    bool m_settled = true;
    bool m_toldUnavailable = false;
    // The account whose entry the keyring holds, as far as this run knows.
    QString m_keyringAccount;
    // An entry of an account no longer remembered, to be deleted.
    QString m_staleAccount;
    // Whether the store's row may still hold a password in the clear.
    bool m_storeRowHolds = false;
    QPointer<QKeychain::Job> m_job;
    QTimer m_timer;
};
