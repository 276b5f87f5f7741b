/*
 * Runs a session bus and a keyring daemon of its own as child processes, with their files in a
 * temporary folder. Start writes the bus configuration, launches the bus, reads its address from
 * the output, and hands that to the daemon through Environment. It then waits until the secrets
 * name has an owner on the bus. An empty result means ready; other results tell which step failed.
 */
#include "support/PrivateKeyring.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <signal.h>

#include <sys/types.h>

namespace {

const char kBusProgram[] = "dbus-daemon";
const char kDaemonProgram[] = "gnome-keyring-daemon";
const char kSendProgram[] = "dbus-send";
const char kSecretsName[] = "org.freedesktop.secrets";
const int kStartTimeoutMs = 20000;

// A session bus on a socket in the folder, open to its own user, that starts
// no service on demand.
QByteArray BusConfig(const QString &folder)
{
    // The folder is escaped because it becomes part of XML: a "&" in the path would otherwise
    // break the configuration. With unix:dir the bus picks the socket's name itself, which is why
    // Start has to ask for the address.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n"
           "  <type>session</type>\n"
           "  <listen>unix:dir="
           + folder.toHtmlEscaped().toUtf8()
           + "</listen>\n"
             "  <auth>EXTERNAL</auth>\n"
             "  <policy context=\"default\">\n"
             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
             "    <allow eavesdrop=\"true\"/>\n"
             "    <allow own=\"*\"/>\n"
             "  </policy>\n"
             "</busconfig>\n";
}

} // namespace

// The bus's socket goes into the temporary folder, whose path stays well
// within a socket path's length.
PrivateKeyring::PrivateKeyring() = default;

PrivateKeyring::~PrivateKeyring()
{
    // A stopped process does not act on the terminate signal until it continues, so without this
    // End would wait out its five seconds and kill the daemon. The daemon goes before the bus it
    // is connected to.
    Resume();
    End(m_daemon);
    End(m_bus);
}

QStringList PrivateKeyring::MissingPrograms()
{
    QStringList missing;
    for (const char *program : {kBusProgram, kSendProgram, kDaemonProgram}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            missing << program;
    }
    return missing;
}

// The system's environment without the desktop session's variables, and with the home, data and
// runtime folders moved into the temporary one. The bus address is known only after Start has read
// it, so the daemon's environment is built after that.
QProcessEnvironment PrivateKeyring::Environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                             "GNOME_DESKTOP_SESSION_ID", "KDE_FULL_SESSION", "GNOME_KEYRING_CONTROL"})
        env.remove(name);
    const QString root = m_dir.path();
    env.insert("HOME", home());
    env.insert("XDG_CONFIG_HOME", home() + "/.config");
    env.insert("XDG_DATA_HOME", home() + "/.local/share");
    env.insert("XDG_CACHE_HOME", home() + "/.cache");
    env.insert("XDG_RUNTIME_DIR", root + "/run");
    env.insert("DBUS_SESSION_BUS_ADDRESS", m_address);
    return env;
}

QString PrivateKeyring::Start()
{
    if (!m_dir.isValid())
        return "no temporary folder";
    const QString root = m_dir.path();
    QDir().mkpath(home());
    QDir().mkpath(root + "/run");
    // A runtime folder must be open to its owner alone.
    QFile::setPermissions(root + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(root + "/bus.conf");
    if (!config.open(QIODevice::WriteOnly) || config.write(BusConfig(root)) < 0)
        return "cannot write the bus configuration";
    // Closing flushes the buffered text to the disk before the bus reads it.
    config.close();

    // Kept apart so that the address is read from clean standard output, while the error text
    // remains for the message below.
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    // With --nofork the bus stays this child process, so End reaches it; --print-address=1 sends
    // the address to standard output.
    m_bus.start(kBusProgram, {"--config-file=" + config.fileName(), "--nofork", "--print-address=1"});
    if (!m_bus.waitForStarted(kStartTimeoutMs))
        return QString(kBusProgram) + " did not start: " + m_bus.errorString();
    const QDeadlineTimer deadline(kStartTimeoutMs);
    // Waits for a whole line, so an address that arrives in pieces is not cut. One deadline covers
    // all the reads together.
    while (!m_bus.canReadLine()) {
        if (deadline.hasExpired() || !m_bus.waitForReadyRead(int(deadline.remainingTime())))
            return QString(kBusProgram) + " named no address: " + QString::fromLocal8Bit(m_bus.readAllStandardError());
    }
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    if (m_address.isEmpty())
        return QString(kBusProgram) + " named an empty address";

    m_daemon.setProcessEnvironment(Environment());
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // It reads the keyring's password from its input and unlocks (or makes)
    // the login keyring with it; nobody is asked.
    m_daemon.start(kDaemonProgram, {"--foreground", "--unlock", "--components=secrets"});
    if (!m_daemon.waitForStarted(kStartTimeoutMs))
        return QString(kDaemonProgram) + " did not start: " + m_daemon.errorString();
    // Written out now: nothing turns the event loop while this waits below.
    m_daemon.write("keyring-of-a-test");
    m_daemon.waitForBytesWritten(kStartTimeoutMs);
    // The end of the input tells the daemon that the password is complete.
    m_daemon.closeWriteChannel();
    if (!WaitForKeyringOnBus(kStartTimeoutMs))
        return QString(kDaemonProgram) + " did not serve the keyring on the bus " + m_address + " (" + m_busError
               + "): " + QString::fromLocal8Bit(m_daemon.readAll());
    return QString();
}

// Asks again and again whether the secrets name has an owner: "boolean true" ends the wait, while
// any other reply is kept in m_busError for Start's message and asked anew after 10 ms.
bool PrivateKeyring::WaitForKeyringOnBus(int timeoutMs)
{
    // Asked of the bus by its own tool, so this process keeps no connection.
    const QStringList ask = {"--bus=" + m_address, "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                             "org.freedesktop.DBus.NameHasOwner", QString("string:") + kSecretsName};
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired() && m_daemon.state() == QProcess::Running) {
        QProcess query;
        query.start(kSendProgram, ask);
        // A query gets only the time that is left; one that hangs uses it up, so it is killed and
        // the wait fails.
        if (!query.waitForFinished(int(deadline.remainingTime()))) {
            query.kill();
            query.waitForFinished(1000);
            m_busError = QString(kSendProgram) + " did not answer";
            return false;
        }
        const QByteArray reply = query.readAllStandardOutput();
        if (reply.contains("boolean true"))
            return true;
        m_busError = QString::fromLocal8Bit(reply + query.readAllStandardError()).simplified();
        QThread::msleep(10);
    }
    return false;
}

// SIGSTOP freezes the daemon without ending it: it keeps its name on the bus but answers nothing,
// so callers are left waiting until Resume.
void PrivateKeyring::Pause()
{
    if (m_daemon.state() == QProcess::Running && !m_paused) {
        ::kill(pid_t(m_daemon.processId()), SIGSTOP);
        m_paused = true;
    }
}

void PrivateKeyring::Resume()
{
    if (m_paused && m_daemon.state() == QProcess::Running)
        ::kill(pid_t(m_daemon.processId()), SIGCONT);
    // Cleared even when the daemon has ended, so a later Pause starts afresh.
    m_paused = false;
}

// Asks the process to end and kills it when it has not within 5 seconds. One that never started
// returns at once, so the destructor also works after a Start that failed early.
void PrivateKeyring::End(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}
