#include "support/DataDirTest.h"

#include "app/AppPaths.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "data/session/Login_DataDriver.h"
#include "support/ListLoads.h"
#include "support/TestFiles.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QFile>

void DataDirTest::SetUp()
{
    ASSERT_TRUE(home.isValid());
    m_oldUserDataDir = UserDataDir;
    UserDataDir = DefaultUserDataDir();
    ASSERT_TRUE(m_privateDir ? MakePrivateDir(UserDataDir) : QDir().mkpath(UserDataDir));
}

void DataDirTest::TearDown()
{
    WaitForListLoads();
    UserDataDir = m_oldUserDataDir;
}

QString DataDirTest::LogText()
{
    FlushProgramLog();
    QString all;
    const QDir dir(UserDataDir + "LOG_TEXT");
    for (const QString &name : dir.entryList(QDir::Files)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            all += GbkToQString(f.readAll().toStdString());
    }
    return all;
}

void DemoPlatformTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
    server = std::make_unique<SimServer>(SimServer::Demo);
    ASSERT_TRUE(server->isRunning());
}

void DemoPlatformTest::TearDown()
{
    WaitForListLoads();
    server.reset();
    PrivateDataDirTest::TearDown();
}

void DemoPlatformTest::SignIn(const QString &account, const QString &password, int expectedId)
{
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    session->ClearSession();
    ASSERT_TRUE(session->DoLogin(account, password));
    if (expectedId != 0) {
        ASSERT_EQ(session->GetUserId(), expectedId);
    }
}

void DemoPlatformTest::SignInBoth(const QString &account, const QString &password)
{
    ASSERT_NO_FATAL_FAILURE(SignIn(account, password));
    Login_DataDriver *platform = MMSCMibSingleton<Login_DataDriver>::instance();
    platform->ClearSession();
    ASSERT_TRUE(platform->DoLogin(MMSCMibSingleton<Login2_DataDriver>::instance()->GetName(), password));
}

QString DataDirTest::MakeFile(const QString &relative, const QByteArray &bytes)
{
    const QString path = home.path() + "/" + relative;
    WriteBytes(path, bytes);
    return path;
}
