#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A session bus and a keyring daemon (the Secret Service) of a test's own, in a
// temporary folder, as a desktop session has them. The bus starts no service by
// itself, so only the daemon started here answers for the keyring; nothing of
// the machine's own session is used. Both end with the object.
class PrivateKeyring
{
public:
    PrivateKeyring();
    ~PrivateKeyring();
    PrivateKeyring(const PrivateKeyring &) = delete;
    PrivateKeyring &operator=(const PrivateKeyring &) = delete;

    // The programs this needs that are not installed (empty when all are).
    static QStringList MissingPrograms();

    // Starts the bus, then the daemon with an unlocked keyring, and waits until
    // the daemon serves the keyring on the bus. Empty when it does, else what
    // went wrong; never waits longer than its time-outs.
    QString Start();

    QString busAddress() const { return m_address; }
    // A home folder inside the temporary folder, for the programs under test.
    QString home() const { return m_dir.path() + "/home"; }
    // The environment of a program under test: this bus, its own home and
    // runtime folder, no display.
    QProcessEnvironment Environment() const;

    // The daemon stops answering (it is stopped, not ended), and goes on again.
    void Pause();
    void Resume();

private:
    bool WaitForKeyringOnBus(int timeoutMs);
    static void End(QProcess &process);

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_daemon;
    QString m_address;
    // What the bus last answered when asked for the keyring's name.
    QString m_busError;
    bool m_paused = false;
};
