#pragma once

// Shared pieces of the transfer tests: a stand-in platform on an ephemeral
// port, waiting on the event loop, and file helpers.

#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace transfertest {

// Runs the event loop for a while (to show that nothing more happens).
inline void Spin(int ms)
{
    QTest::qWait(ms);
}

inline QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

inline bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

inline QByteArray Generated(const std::string &name, qint64 offset, qint64 length)
{
    const std::string s = sim::generatedContent(name, uint64_t(offset), size_t(length));
    return QByteArray(s.data(), int(s.size()));
}

// Files in a folder (recursively), relative to it, sorted.
inline QStringList FilesBelow(const QString &folder)
{
    QStringList out;
    QDir dir(folder);
    const auto entries = dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        if (fi.isDir()) {
            for (const QString &sub : FilesBelow(fi.absoluteFilePath()))
                out << fi.fileName() + "/" + sub;
        } else {
            out << fi.fileName();
        }
    }
    out.sort();
    return out;
}

class SimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server = std::make_unique<sim::PlatformSim>();
        ASSERT_TRUE(server->start(0));
    }
    void TearDown() override { server->stop(); }

    // Full address of a path of the stand-in ("/static/gen/10/a").
    QString Url(const std::string &path) const { return QString::fromStdString(server->origin() + path); }

    std::unique_ptr<sim::PlatformSim> server;
};

// The stand-in and an empty folder for the files a test downloads.
class SimFolderTest : public SimTest
{
protected:
    void SetUp() override
    {
        SimTest::SetUp();
        ASSERT_TRUE(dir.isValid());
    }
    QString File(const QString &name) const { return dir.path() + "/" + name; }

    QTemporaryDir dir;
};

} // namespace transfertest
