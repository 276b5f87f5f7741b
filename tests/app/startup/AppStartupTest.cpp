#include "app/AppPaths.h"
#include "app/startup/AppStartup.h"
#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisStringCommon.h"
#include "platform/SystemFont.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QFile>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <sys/stat.h>

void VoqInitResources();

namespace {

// Permission bits as the file system keeps them.
int StartupFileMode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

TEST(AppStartup, AutoStartFlagIsExactAndAnywhere)
{
    struct Case
    {
        QStringList args;
        bool autoStart;
    };
    const Case cases[] = {
        {{"/opt/VOQVR"}, false},
        {{"/opt/VOQVR", "/autoStart"}, true},
        {{"/opt/VOQVR", "x", "y", "/autoStart"}, true},
        {{"/opt/VOQVR", "/autostart"}, false},
        {{"/opt/VOQVR", "/AUTOSTART"}, false},
        {{"/opt/VOQVR", "/external", "frandle", "1#A12"}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppStartup::ReadStartupFlags(c.args), c.autoStart) << c.args.join(" ").toStdString();
}

TEST(AppStartup, ArgumentsAreDecodedAsTheSystemHandsThemOver)
{
    ASSERT_TRUE(AppStartup::PrepareTextCodecs());
    // The system's arguments are UTF-8 bytes; read as GBK "1#方案" became "1#鏂规".
    QByteArray program = "/opt/VOQVR";
    QByteArray plan = QString::fromUtf8("1#方案.skp").toUtf8();
    QByteArray euro = QString::fromUtf8("€ café").toUtf8();
    char *argv[] = {program.data(), plan.data(), euro.data()};
    EXPECT_EQ(AppStartup::BuildArgumentList(3, argv),
              QStringList({"/opt/VOQVR", QString::fromUtf8("1#方案.skp"), QString::fromUtf8("€ café")}));
}

TEST(AppStartup, ExternalCommandLineIsStoredOnlyWhenSecond)
{
    TempHome home;
    struct Case
    {
        QStringList args;
        bool stored;
    };
    const Case cases[] = {
        {{"/opt/VOQVR", "/external", "frandle", "1#A12"}, true},
        {{"/opt/VOQVR", "x", "/external"}, false},
        {{"/opt/VOQVR"}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppStartup::StoreExternalArgs(c.args), c.stored) << c.args.join(" ").toStdString();
    QString value;
    MMSCMibSingleton<AppPaths>::instance()->GetValue("LastExternalAgrs", value);
    EXPECT_EQ(value, "/opt/VOQVR|/external|frandle|1#A12");
}

TEST(AppStartup, UserDataDirIsCreatedForTheUserAlone)
{
    TempHome home;
    AppStartup::SetUserDataDir();
    EXPECT_EQ(UserDataDir, home.path() + "/VOQVR_Data/");
    EXPECT_EQ(StartupFileMode(UserDataDir), 0700);
    UserDataDir.clear();
}

TEST(AppStartup, TheCodecStepLeavesTheLocaleCodecToTheSystem)
{
    QTextCodec *system = QTextCodec::codecForLocale();
    EXPECT_TRUE(AppStartup::PrepareTextCodecs());
    EXPECT_EQ(QTextCodec::codecForLocale(), system);
    EXPECT_EQ(QFile::encodeName(QString::fromUtf8("用户家")), QString::fromUtf8("用户家").toUtf8());
    // The 8-bit texts are GBK all the same, through the one GBK codec.
    EXPECT_EQ(GbkCodec()->name(), "GBK");
    EXPECT_EQ(QStringToGbk(QString::fromUtf8("中文")), std::string("\xD6\xD0\xCE\xC4"));
}

TEST(AppStartup, StyleSheetAndQuitOnLastWindowOff)
{
    VoqInitResources();
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    AppStartup::ApplyStyleSheet(*app);
    EXPECT_TRUE(app->styleSheet().contains("#799eca"));
    EXPECT_TRUE(app->styleSheet().contains(":/images/sys_mouse_select.png"));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    EXPECT_TRUE(QFile::exists(":/images/sys_mouse_select.png"));
    EXPECT_TRUE(QFile::exists(":/images/sys_mouse_on.png"));
}

TEST(AppStartup, ApplicationFontFromTheMessageFont)
{
    struct Case
    {
        bool succeeds;
        QString face;
        QString family;
    };
    const Case cases[] = {
        {true, "  Noto   Sans ", "Noto Sans"},
        {true, "", QString::fromUtf8("宋体")},
        {false, "Ignored", QString::fromUtf8("宋体")},
    };
    for (const Case &c : cases) {
        auto fake = std::make_shared<FakeSystemFontSource>();
        fake->succeeds = c.succeeds;
        fake->face = c.face;
        SystemFont::SetSource(fake);
        const QFont font = AppStartup::ApplicationFont();
        EXPECT_EQ(font.family(), c.family);
        EXPECT_EQ(font.pixelSize(), 12);
    }
    SystemFont::SetSource(nullptr);
}

} // namespace
