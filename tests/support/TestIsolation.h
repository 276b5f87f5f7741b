#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

// Keeps the tests of one program apart, whatever their order and however many
// run in one process. The test main installs it, so every test gets it.
//
// - The process starts in a HOME and a working folder of its own (empty
//   temporary folders), so a test that forgets its TempHome or writes relative
//   paths never writes into the real HOME or the build folder. UserDataDir
//   starts as a third one, emptied after every test: the log lines of tests
//   that need no data folder of their own go there.
// - After every test the program's process-wide state is put back as it was
//   at the start: the singletons are reset (ResetProcessSingletons), and
//   UserDataDir, AppDir, the server addresses and their secret settings, the
//   request time limit, the executable name and every platform stand-in
//   (registry, process table, named mutex, resolver, drives, machine identity
//   ...) are the program's own again, so a test that stopped halfway leaves
//   nothing behind for the next.
// - No session bus is named (and the runtime folder holds none), so no test
//   reaches the desktop's keyring.
// - A test fails when it left anything in that HOME or working folder: each
//   test writes only into temporary folders of its own.
class TestIsolation : public ::testing::EmptyTestEventListener
{
public:
    TestIsolation();
    ~TestIsolation() override;
    TestIsolation(const TestIsolation &) = delete;
    TestIsolation &operator=(const TestIsolation &) = delete;

    bool isValid() const { return m_root.isValid(); }
    QString home() const { return m_root.path() + "/home"; }
    QString workDir() const { return m_root.path() + "/work"; }
    QString dataDir() const { return m_root.path() + "/data/"; }
    // The runtime folder, without a session bus in it.
    QString runtimeDir() const { return m_root.path() + "/run"; }

    void OnTestEnd(const ::testing::TestInfo &test) override;

private:
    void RestoreProgramState();
    // Paths left in the folder (relative, sorted); the folder is emptied.
    static QStringList TakeLeftovers(const QString &folder);
    static void Empty(const QString &folder);

    QTemporaryDir m_root;
    QString m_oldWorkDir;
    QList<QPair<QByteArray, QByteArray>> m_oldEnv;

    // The program's state at the start.
    QString m_appDir;
    QString m_executableName;
    int m_requestTimeoutMs = 0;
    std::string m_chatNumber;
    std::string m_hotline;
    std::string m_modelArchivePassword;
    std::string m_scenePackagePassphrase;
    std::string m_frandleSignTag;
    std::string m_loginClientTag;
    std::string m_modelDownloadTag;
    std::string m_bugReportClientIdentifier;
    std::string m_frandleSetupSha256;
    int m_playerListenPort = 0;
    int m_frandleListenPort = 0;
    int m_frandlePlayerPort = 0;
};
