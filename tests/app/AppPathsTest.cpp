#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "app/MMSCMibSingleton.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

const int kOwnerDir = 0700;
const int kOwnerFile = 0600;

// Permission bits as the file system keeps them.
int Mode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

class AppPathsTest : public ::testing::Test
{
protected:
    QString DataDir() const { return home.path() + "/VOQVR_Data/"; }
    TempHome home;
    QTemporaryDir appFolder;
};

TEST_F(AppPathsTest, FirstRunCreatesThePrivateFolderAndTmpIni)
{
    AppPaths paths(appFolder.path());
    EXPECT_EQ(paths.GetDataDir(), DataDir());
    EXPECT_EQ(paths.GetAppDir(), appFolder.path() + "/");
    EXPECT_TRUE(paths.IsFirstRun());
    EXPECT_EQ(Mode(DataDir()), kOwnerDir);
    EXPECT_EQ(Mode(DataDir() + "tmp.ini"), kOwnerFile);

    QSettings tmp(DataDir() + "tmp.ini", QSettings::IniFormat);
    const QDateTime opened = QDateTime::fromString(tmp.value("last_open_time").toString(), "yyyy-MM-dd hh:mm:ss");
    ASSERT_TRUE(opened.isValid());
    EXPECT_LE(qAbs(opened.secsTo(QDateTime::currentDateTime())), 5);

    EXPECT_EQ(paths.GetLastDialogDir(), QDir::homePath());
    EXPECT_FALSE(paths.IsDevMode());
    EXPECT_FALSE(paths.GetToolFlag());
}

TEST_F(AppPathsTest, SecondRunIsNotFirst)
{
    { AppPaths first(appFolder.path()); }
    AppPaths second(appFolder.path());
    EXPECT_FALSE(second.IsFirstRun());
}

TEST_F(AppPathsTest, ValuesOfTmpIni)
{
    AppPaths paths(appFolder.path());
    QString value = "untouched";
    paths.GetValue("LastExternalAgrs", value);
    EXPECT_EQ(value, "");
    paths.SetValue("LastExternalAgrs", "/opt/VOQVR|/external|frandle|1#A12");
    paths.GetValue("LastExternalAgrs", value);
    EXPECT_EQ(value, "/opt/VOQVR|/external|frandle|1#A12");

    QSettings tmp(DataDir() + "tmp.ini", QSettings::IniFormat);
    EXPECT_EQ(tmp.value("LastExternalAgrs").toString(), "/opt/VOQVR|/external|frandle|1#A12");
    EXPECT_EQ(Mode(DataDir() + "tmp.ini"), kOwnerFile);
}

TEST_F(AppPathsTest, LastDialogFolderIsKeptInSettingsIni)
{
    struct Case
    {
        QString file;
        QString folder;
    };
    const Case cases[] = {
        {"D:/work/a/b.png", "D:/work/a"},
        {home.path() + "/pictures/x.jpg", home.path() + "/pictures"},
    };
    for (const Case &c : cases) {
        {
            AppPaths paths(appFolder.path());
            paths.SetLastDialogDir(c.file);
            EXPECT_EQ(paths.GetLastDialogDir(), c.folder);
        }
        QSettings settings(DataDir() + "settings.ini", QSettings::IniFormat);
        EXPECT_EQ(settings.value("paths/dialog_default").toString(), c.folder);
        EXPECT_EQ(Mode(DataDir() + "settings.ini"), kOwnerFile);
        AppPaths again(appFolder.path());
        EXPECT_EQ(again.GetLastDialogDir(), c.folder);
    }
}

TEST_F(AppPathsTest, ModeConfigBesideTheProgram)
{
    struct Case
    {
        QString content;  // empty: no file
        bool dev;
        QString process;
    };
    const Case cases[] = {
        {"", false, ""},
        {"RUN_MODE=Dev\nUE4_PROCESS_NAME=MyPlayer.exe\n", true, "MyPlayer.exe"},
        {"RUN_MODE=Release\nUE4_PROCESS_NAME=MyPlayer.exe\n", false, ""},
    };
    for (const Case &c : cases) {
        const QString file = appFolder.path() + "/mode_config.ini";
        QFile::remove(file);
        if (!c.content.isEmpty()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(("[General]\n" + c.content).toUtf8());
        }
        AppPaths paths(appFolder.path());
        EXPECT_EQ(paths.IsDevMode(), c.dev) << c.content.toStdString();
        EXPECT_EQ(paths.GetUe4ProcessName(), c.process);
    }
}

TEST_F(AppPathsTest, SingletonIsTheOneInstance)
{
    AppPaths *a = MMSCMibSingleton<AppPaths>::instance();
    EXPECT_EQ(a, MMSCMibSingleton<AppPaths>::instance());
    EXPECT_EQ(a->GetDataDir(), DataDir());
}

TEST(UserConfigTest, PathsFollowUserDataDirWhenBuilt)
{
    UserDataDir.clear();
    const UserConfig early;
    EXPECT_EQ(early.logDir, "LOG_TEXT");
    EXPECT_EQ(early.testLogFile, "LOG_TEXT/test_log.pk");

    UserDataDir = "/home/u/VOQVR_Data/";
    const UserConfig config;
    EXPECT_EQ(config.logDir, "/home/u/VOQVR_Data/LOG_TEXT");
    EXPECT_EQ(config.logFile, "/home/u/VOQVR_Data/LOG_TEXT/log.pk");
    EXPECT_EQ(config.errorLogFile, "/home/u/VOQVR_Data/LOG_TEXT/error.pk");
    EXPECT_EQ(config.fatalErrorLogFile, "/home/u/VOQVR_Data/LOG_TEXT/fatal_error.pk");
    EXPECT_EQ(config.headImageDir, "/home/u/VOQVR_Data/HeadImage/");
    EXPECT_EQ(config.imagesDir, "/home/u/VOQVR_Data/Images/");
    EXPECT_EQ(config.tempImagesDir, "/home/u/VOQVR_Data/Temp_Images/");
    EXPECT_EQ(config.tempLocalsDir, "/home/u/VOQVR_Data/Temp_Locals/");
    EXPECT_EQ(config.printerListFile, "/home/u/VOQVR_Data/LOG_TEXT/printerlist.pk");
    EXPECT_EQ(config.pipelineListFile, "/home/u/VOQVR_Data/LOG_TEXT/pipelinelist.pk");
    UserDataDir.clear();
}

TEST(UserConfigTest, ConstructorValuesAndBoundedTexts)
{
    UserConfig config;
    EXPECT_FALSE(config.IsAutoLogin());
    EXPECT_EQ(config.GetLastAccount(), "");
    EXPECT_EQ(config.GetOsBits(), 32);
    EXPECT_EQ(config.lanMemberNumber, 1u);
    EXPECT_TRUE(config.isFirstStart && config.showHelp && config.isFirstPrint && config.isFirstIntWarehouse);
    EXPECT_EQ(config.versionNumber, 117600);
    EXPECT_EQ(config.version, "1.1.7.6");
    EXPECT_EQ(config.buildTag, "R1.2.2");
    EXPECT_EQ(config.settingFileName, "setting.pk");

    config.SetLastAccount(std::string(2000, 'a'));
    EXPECT_EQ(config.GetLastAccount(), std::string(1024, 'a'));
    config.SetLastPassword("secret");
    EXPECT_EQ(config.GetLastPassword(), "secret");

    // A copy owns its own buffers.
    UserConfig copy = config;
    copy.SetLastPassword("other");
    EXPECT_EQ(config.GetLastPassword(), "secret");
}

} // namespace
