#pragma once

// Helpers of the start-up tests: the programs built beside the tests, free
// loopback ports, and waiting for a file another process writes.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QUdpSocket>

#include <utility>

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

// Two loopback UDP ports that were free a moment ago.
inline std::pair<quint16, quint16> FreeUdpPorts()
{
    QUdpSocket a;
    QUdpSocket b;
    a.bind(QHostAddress(QHostAddress::LocalHost), quint16(0));
    b.bind(QHostAddress(QHostAddress::LocalHost), quint16(0));
    return {a.localPort(), b.localPort()};
}

// Waits for a file written by another process. The limit only keeps a broken
// run from hanging; nothing is asserted about the time taken.
inline bool WaitForFile(const QString &path, int limitMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!QFileInfo::exists(path)) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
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

} // namespace startuptest
