#include "data/session/RememberedPassword.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/MMSCMibSingleton.h"
#include "app/UserConfig.h"
#include "data/net/StringMap.h"
#include "store/LocalStoreDataDriver.h"

#include <QFileInfo>
#include <QMutexLocker>

#include <qt5keychain/keychain.h>

namespace {

// Where the Secret Service would be reached: a session bus named in the
// environment, or the user's bus socket. Without either there is nothing to
// ask, and asking would only wait.
bool SessionBusReachable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + "/bus");
}

// The keyring counts as answering when it found the entry or knows there is none.
bool Answered(const QKeychain::Job *job)
{
    return job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound;
}

} // namespace

RememberedPassword::RememberedPassword()
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(DefaultAnswerTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, &RememberedPassword::OnTimeout);
}

// A job still running ends on its own and deletes itself; its answer no longer
// reaches this object (its connections end with it).
RememberedPassword::~RememberedPassword() = default;

QString RememberedPassword::ServiceName()
{
    return QStringLiteral("VOQVR");
}

QString RememberedPassword::StoreKey()
{
    return QStringLiteral("s_lastpassword");
}

RememberedPassword::Place RememberedPassword::place() const
{
    QMutexLocker lock(&m_mutex);
    return m_place;
}

bool RememberedPassword::IsBusy() const
{
    if (m_job || !m_staleAccount.isEmpty())
        return true;
    QMutexLocker lock(&m_mutex);
    return m_wish.pending;
}

void RememberedPassword::Start(UserConfig *config)
{
    m_config = config;
    if (!config || m_job)
        return;
    const QString account = GbkToQString(config->GetLastAccount());
    const QString stored = GbkToQString(config->GetLastPassword());
    if (place() == Place::PrivateStore)
        return;
    if (!SessionBusReachable()) {
        UsePrivateStore(QStringLiteral("no session bus"));
        return;
    }
    if (!stored.isEmpty()) {
        // Kept in the clear by an older program: the record has it already,
        // and it moves into the keyring.
        m_storeRowHolds = true;
        {
            QMutexLocker lock(&m_mutex);
            m_wish = Wish{true, account, stored, m_keeps};
        }
        WriteNext();
        return;
    }
    if (!account.isEmpty())
        StartRead(account);
}

void RememberedPassword::Keep(const std::string &account, const std::string &password)
{
    const QString accountText = GbkToQString(account);
    const QString passwordText = GbkToQString(password);
    bool privateStore = false;
    {
        QMutexLocker lock(&m_mutex);
        ++m_keeps;
        privateStore = m_place == Place::PrivateStore;
        if (!privateStore)
            m_wish = Wish{true, accountText, passwordText, m_keeps};
    }
    if (privateStore) {
        WriteStoreRow(passwordText);
        return;
    }
    // The keyring's jobs start and answer on the GUI thread.
    QMetaObject::invokeMethod(this, [this] { WriteNext(); }, Qt::QueuedConnection);
}

void RememberedPassword::StartRead(const QString &account)
{
    m_settled = false;
    int keepsBefore = 0;
    {
        QMutexLocker lock(&m_mutex);
        keepsBefore = m_keeps;
    }
    auto *job = new QKeychain::ReadPasswordJob(ServiceName());
    job->setKey(account);
    connect(job, &QKeychain::Job::finished, this,
            [this, account, keepsBefore](QKeychain::Job *ended) { OnReadEnded(ended, account, keepsBefore); });
    StartJob(job);
}

// One job at a time; the end of each starts the next thing to do.
void RememberedPassword::WriteNext()
{
    if (m_job)
        return;
    Wish wish;
    {
        QMutexLocker lock(&m_mutex);
        if (m_place == Place::PrivateStore)
            return;
        wish = m_wish;
    }
    if (wish.pending && !wish.password.isEmpty() && !wish.account.isEmpty()) {
        auto *job = new QKeychain::WritePasswordJob(ServiceName());
        job->setKey(wish.account);
        job->setTextData(wish.password);
        connect(job, &QKeychain::Job::finished, this, [this, wish](QKeychain::Job *ended) { OnWriteEnded(ended, wish); });
        StartJob(job);
        return;
    }
    if (wish.pending) {
        // Forgotten: the keyring's entry goes, and the store keeps nothing.
        {
            QMutexLocker lock(&m_mutex);
            if (m_wish.number == wish.number)
                m_wish.pending = false;
        }
        m_staleAccount = wish.account.isEmpty() ? m_keyringAccount : wish.account;
        if (m_storeRowHolds) {
            WriteStoreRow(QString());
            m_storeRowHolds = false;
        }
    }
    if (!m_staleAccount.isEmpty()) {
        auto *job = new QKeychain::DeletePasswordJob(ServiceName());
        const QString account = m_staleAccount;
        job->setKey(account);
        connect(job, &QKeychain::Job::finished, this,
                [this, account](QKeychain::Job *ended) { OnDeleteEnded(ended, account); });
        StartJob(job);
        return;
    }
    CheckIdle();
}

void RememberedPassword::StartJob(QKeychain::Job *job)
{
    // The job deletes itself once it has answered.
    job->setAutoDelete(true);
    m_job = job;
    m_timer.start();
    job->start();
}

void RememberedPassword::EndJob()
{
    m_timer.stop();
    m_job = nullptr;
}

void RememberedPassword::OnReadEnded(QKeychain::Job *job, const QString &account, int keepsBefore)
{
    EndJob();
    if (!Answered(job)) {
        UsePrivateStore(job->errorString());
        Settle();
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_place = Place::Keyring;
        // A login since the start has put its own password into the record.
        if (job->error() == QKeychain::NoError && m_keeps == keepsBefore && m_config)
            m_config->SetLastPassword(QStringToGbk(static_cast<QKeychain::ReadPasswordJob *>(job)->textData()));
    }
    if (job->error() == QKeychain::NoError)
        m_keyringAccount = account;
    Settle();
    WriteNext();
}

void RememberedPassword::OnWriteEnded(QKeychain::Job *job, const Wish &wish)
{
    EndJob();
    if (job->error() != QKeychain::NoError) {
        UsePrivateStore(job->errorString());
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        m_place = Place::Keyring;
        if (m_wish.number == wish.number)
            m_wish.pending = false;
    }
    if (!m_keyringAccount.isEmpty() && m_keyringAccount != wish.account)
        m_staleAccount = m_keyringAccount;
    m_keyringAccount = wish.account;
    if (m_storeRowHolds) {
        WriteStoreRow(QString());
        m_storeRowHolds = false;
        LogInfo("RememberedPassword: the remembered password moved from the local store into the keyring");
    }
    WriteNext();
}

void RememberedPassword::OnDeleteEnded(QKeychain::Job *job, const QString &account)
{
    EndJob();
    if (m_staleAccount == account)
        m_staleAccount.clear();
    if (m_keyringAccount == account)
        m_keyringAccount.clear();
    if (!Answered(job)) {
        if (place() == Place::Undecided) {
            UsePrivateStore(job->errorString());
            return;
        }
        LogWarn("RememberedPassword: the keyring kept an entry it was asked to delete: " + job->errorString());
    } else {
        QMutexLocker lock(&m_mutex);
        m_place = Place::Keyring;
    }
    WriteNext();
}

void RememberedPassword::OnTimeout()
{
    if (!m_job)
        return;
    // The job may still answer some time; nobody listens then.
    QObject::disconnect(m_job, nullptr, this, nullptr);
    m_job = nullptr;
    UsePrivateStore(QStringLiteral("no answer within %1 ms").arg(m_timer.interval()));
    Settle();
}

void RememberedPassword::Settle()
{
    if (m_settled)
        return;
    m_settled = true;
    emit Settled();
}

void RememberedPassword::UsePrivateStore(const QString &why)
{
    Wish wish;
    {
        QMutexLocker lock(&m_mutex);
        m_place = Place::PrivateStore;
        wish = m_wish;
        m_wish.pending = false;
    }
    m_staleAccount.clear();
    if (!m_toldUnavailable) {
        m_toldUnavailable = true;
        LogWarn("RememberedPassword: no keyring is available (" + why
                + "); the remembered password is kept in the local store");
    }
    if (wish.pending)
        WriteStoreRow(wish.password);
    CheckIdle();
}

void RememberedPassword::WriteStoreRow(const QString &password)
{
    // Off the calling thread, in the order of the calls, as the store's other
    // handed-off writes.
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostJob([password](LocalStoreDataDriver *store) {
        StringMap row;
        row.insert(StoreKey(), password);
        store->SaveUserSettings(row);
    });
}

void RememberedPassword::CheckIdle()
{
    if (!IsBusy())
        emit Idle();
}

#include "moc_RememberedPassword.cpp"
