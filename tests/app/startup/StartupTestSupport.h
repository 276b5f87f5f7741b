#pragma once

// Helpers of the start-up tests: the programs built beside the tests, waiting
// for a file another process writes, the port a program listens on, a run of
// the program in folders of its own, and a look into its store file.

#include "app/AppPaths.h"
#include "store/LocalStoreDataDriver.h"
#include "support/StoreNewsRows.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QStringList>
#include <QThread>
#include <QUdpSocket>
#include <QVariant>

#include <functional>

namespace startuptest {

// A program of the build folder (VOQVR_testbuild, voq-updater-stub), which holds the
// tests folder.
inline QString BuiltProgram(const QString &name)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../" + name);
}

// Copies an executable and keeps it executable.
inline bool CopyProgram(const QString &from, const QString &to)
{
    QFile::remove(to);
    if (!QFile::copy(from, to))
        return false;
    return QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Waits for a file written by another process. The limit only keeps a broken
// run from hanging; nothing is asserted about the time taken.
inline bool WaitForFile(const QString &path, int limitMs = 20000)
{
    return WaitUntil([&] { return QFileInfo::exists(path); }, limitMs);
}

inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

// The loopback UDP ports the process holds bound to 127.0.0.1 and connected
// nowhere: each socket's inode from the kernel's table among the process's
// open files. Read, never probed, so nothing is taken from the process.
inline QList<quint16> LoopbackUdpPortsOf(qint64 pid)
{
    QMap<QString, quint16> sockets;  // "socket:[inode]" -> port
    for (const QByteArray &line : ReadFile("/proc/net/udp").split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() <= 9 || !fields.at(1).startsWith("0100007F:") || fields.at(2) != "00000000:0000")
            continue;
        bool ok = false;
        const quint16 port = quint16(fields.at(1).mid(9).toUInt(&ok, 16));
        if (ok && port != 0)
            sockets.insert("socket:[" + QString::fromLatin1(fields.at(9)) + "]", port);
    }
    QList<quint16> ports;
    const QString fds = QString("/proc/%1/fd").arg(pid);
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFileInfo(QFile::symLinkTarget(fds + "/" + fd)).fileName();
        if (sockets.contains(target))
            ports << sockets.value(target);
    }
    return ports;
}

// Whether the process is stopped (by SIGSTOP): the state in /proc/<pid>/stat.
inline bool IsStopped(qint64 pid)
{
    const QByteArray stat = ReadFile(QString("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return close >= 0 && stat.mid(close + 1).trimmed().startsWith('T');
}

// This process's environment for a program run with its own HOME (and XDG
// folders below it), its runtime folder and the offscreen platform.
inline QProcessEnvironment HomeEnvironment(const QString &home, const QString &runtimeDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_RUNTIME_DIR", runtimeDir);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// A copy of the program in a program folder of its own, started against the
// stand-in platform with a HOME of its own: the home (named `homeName`) lies
// alone in a temporary folder, so everything written below `homeRoot` is the
// home's; the program folder, the servers file and the session's runtime
// folder lie in `dir`. The executable has a name of its own, so copies
// started by other tests are not counted as running copies.
//
// The second-copy channel never takes a port that another process was given:
// the program binds whichever port is free and reports it in its log, and the
// fallback port, where a copy that leaves also sends its command line, is a
// socket this run holds for its whole life.
struct ProgramRun
{
    explicit ProgramRun(const QString &homeName = QStringLiteral("home"))
    {
        home = homeRoot.path() + "/" + homeName;
        prog = dir.path() + "/prog/";
        QDir().mkpath(home);
        QDir().mkpath(prog);
        name = QString("VOQVRst%1").arg(QCoreApplication::applicationPid());
        fallback.bind(QHostAddress(QHostAddress::LocalHost), quint16(0));
    }

    bool Prepare(const std::string &origin)
    {
        if (fallback.state() != QAbstractSocket::BoundState)
            return false;
        if (!CopyProgram(BuiltProgram("VOQVR_testbuild"), prog + name))
            return false;
        return WriteFile(dir.path() + "/servers.ini", QByteArray("[servers]\norigin=") + origin.c_str() + "\n");
    }

    QProcessEnvironment Environment() const
    {
        QProcessEnvironment env = HomeEnvironment(home, dir.path());
        env.insert("VOQVR_EXE_NAME", name + ".exe");
        env.insert("VOQVR_TWINS_PORTS", QString("0,%1").arg(fallback.localPort()));
        env.insert("VOQVR_SERVERS_INI", dir.path() + "/servers.ini");
        env.remove("VOQVR_TEST_CRASH");
        for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
            env.insert(it.key(), it.value());
        return env;
    }

    void Start(QProcess &process, const QStringList &args = {}, const QString &crash = QString()) const
    {
        QProcessEnvironment env = Environment();
        if (!crash.isEmpty())
            env.insert("VOQVR_TEST_CRASH", crash);
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(prog + name, args);
    }

    // The port a copy of this run listens on for second copies: one its log
    // reports the channel bound to and the process holds now; 0 when none.
    quint16 ChannelPort(qint64 pid) const
    {
        const QByteArray log = ReadFile(Data() + "LOG_TEXT/test_log.pk");
        if (!log.contains("Twins_Process_Caller::Listen: listening on"))
            return 0;
        for (quint16 port : LoopbackUdpPortsOf(pid)) {
            if (log.contains("Twins_Process_Caller::Listen: listening on 127.0.0.1:" + QByteArray::number(port) + "\r\n"))
                return port;
        }
        return 0;
    }
    bool Listens(qint64 pid) const { return ChannelPort(pid) != 0; }

    // Whether the running program listens on its second-copy channel, which
    // it does once its first window has painted and the update check let the
    // start go on, and until then also() holds (when given). The limit only
    // keeps a broken run from hanging.
    bool WaitUntilListening(const QProcess &program, const std::function<bool()> &also = nullptr) const
    {
        bool listening = false;
        bool held = !also;
        for (int i = 0; i < 6000 && !(listening && held) && program.state() == QProcess::Running; ++i) {
            listening = listening || Listens(program.processId());
            held = held || also();
            if (!(listening && held))
                QThread::msleep(10);
        }
        return listening && held;
    }

    QString Data() const { return home + "/VOQVR_Data/"; }

    QTemporaryDir dir;
    QTemporaryDir homeRoot;
    // More variables for the program's environment (the tests' switches).
    QMap<QString, QString> extraEnvironment;
    QString home;
    QString prog;
    QString name;
    // The channel's fallback port, held by this run.
    QUdpSocket fallback;
};

// Bytes of chance.
inline QByteArray RandomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char &b : bytes)
        b = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// A whole store in the data folder `dataDir` (the file "u"), made as the
// program makes it, with its tables.
inline void MakeStore(const QString &dataDir)
{
    const QString oldDataDir = UserDataDir;
    UserDataDir = dataDir;
    QDir().mkpath(dataDir);
    { LocalStoreDataDriver maker; }
    UserDataDir = oldDataDir;
}

// The store the program makes in the data folder `dataDir` (its tables),
// filled with enough rows to span many pages and then cut to half its length:
// a valid store cut short. Answers the bytes left in the file "u".
inline QByteArray MakeCutShortStore(const QString &dataDir)
{
    MakeStore(dataDir);
    const QString path = dataDir + "u";
    FillStoreWithNewsRows(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return QByteArray();
    QByteArray whole = file.readAll();
    whole.truncate(whole.size() / 2);
    file.resize(whole.size());
    return whole;
}

// A second connection to a store file, to see what really reached it.
class StoreFile
{
public:
    explicit StoreFile(const QString &path)
    {
        m_db = QSqlDatabase::addDatabase("QSQLITE", "startup-test");
        m_db.setDatabaseName(path);
        m_db.open();
    }
    ~StoreFile()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase("startup-test");
    }
    StoreFile(const StoreFile &) = delete;
    StoreFile &operator=(const StoreFile &) = delete;

    // The first value of the first row; empty when there is none.
    QString Value(const QString &sql)
    {
        QSqlQuery q(m_db);
        return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
    }
    int Count(const QString &sql)
    {
        const QString value = Value(sql);
        return value.isEmpty() ? -1 : value.toInt();
    }
    bool Exec(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(m_db);
        q.prepare(sql);
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }

private:
    QSqlDatabase m_db;
};

} // namespace startuptest
