#pragma once

#include "support/SimServer.h"
#include "support/TempHome.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

// A test in a fresh temporary HOME whose data folder "<home>/VOQVR_Data/" is
// made and set as UserDataDir; UserDataDir is put back afterwards.
// Derived fixtures call SetUp() of the base first and TearDown() last.
class DataDirTest : public ::testing::Test
{
public:
    // Everything the program wrote to its log folder, decoded from GBK.
    static QString LogText();

protected:
    // privateDir: the folder is made private, as start-up makes it.
    explicit DataDirTest(bool privateDir = false) : m_privateDir(privateDir) {}

    void SetUp() override;
    void TearDown() override;

    // Writes a file below the test's HOME and answers its path.
    QString MakeFile(const QString &relative, const QByteArray &bytes);

    TempHome home;

private:
    bool m_privateDir;
    QString m_oldUserDataDir;
};

class PrivateDataDirTest : public DataDirTest
{
protected:
    PrivateDataDirTest() : DataDirTest(true) {}
};

// A private data folder and the stand-in platform with its demo data set,
// stopped before the data folder goes.
class DemoPlatformTest : public PrivateDataDirTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a new session of the account on the stand-in (a session left by an
    // earlier test is cleared first); expectedId 0 accepts any user id.
    void SignIn(const QString &account, const QString &password, int expectedId = 0);
    // Signs the account in on the account service and on the REST host, as a
    // login through the login window does (the REST host's name is the
    // account service's).
    void SignInBoth(const QString &account, const QString &password);

    std::unique_ptr<SimServer> server;
};
