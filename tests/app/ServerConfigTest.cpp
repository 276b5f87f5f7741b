#include "app/ApiPaths.h"
#include "app/ServerConfig.h"
#include "app/AppPaths.h"
#include "support/TempHome.h"
#include "support/TestFiles.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct RoleCase
{
    const std::string *value;
    const char *suffix;  // what follows the origin
};

const RoleCase kRoleCases[] = {
    {&HOST_REST, "/rest/"},
    {&HOST_WEB_SITE, "/www/"},
    {&HOST_STATIC, "/static"},
    {&URL_STATIC_UPLOAD, "/static/client/upload/"},
    {&HOST_IMAGES, "/images"},
    {&HOST_IMAGES2, "/images2"},
    {&URL_IMAGES2_MAPS, "/images2/Maps"},
    {&HOST_CLOUD, "/cloud"},
    {&HOST_ACCOUNT_WEB, "/account"},
    {&URL_ACCOUNT_RECHARGE, "/account/pay/recharge"},
    {&HOST_HELP, "/help"},
    {&HOST_FORUM, "/forum/"},
    {&HOST_LOGIN, "/login"},
    {&HOST_LEGACY_API, "/legacy/"},
    {&URL_CAPTCHA_BASE, "/maker/nbrl/"},
    {&URL_ROOM_API, "/room/api/"},
    {&URL_MAKER_INDEX, "/maker/index.php"},
    {&URL_MAKER_HELP, "/maker/index.php?s=/List/index/cid/17.html"},
    {&URL_MAKER_CU, "/maker/cu.html"},
    {&HOST_FRANDLE_DEFAULT, "/frandle/"},
    {&URL_FRANDLE_SETUP, "/frandle/files/VRFrandle_Setup.exe"},
    {&HOST_MESSENGER, "/messenger"},
};

TEST(ServerConfig, DefaultsPointAtTheLoopbackStandIn)
{
    EXPECT_STREQ(ServerConfig::DefaultOrigin(), "http://127.0.0.1:18780");
    for (const RoleCase &c : kRoleCases)
        EXPECT_EQ(*c.value, std::string("http://127.0.0.1:18780") + c.suffix);
}

TEST(ServerConfig, UseOriginMovesEveryRole)
{
    ServerConfig::UseOrigin("http://127.0.0.1:4242");
    for (const RoleCase &c : kRoleCases)
        EXPECT_EQ(*c.value, std::string("http://127.0.0.1:4242") + c.suffix);
}

TEST(ServerConfig, FileSetsOriginThenSingleRoles)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/servers.ini";
    WriteBytes(file, "[servers]\norigin=http://10.1.2.3:81\nrest=http://rest.example/api/\n"
                    "static=http://cdn.example\nchat_number=12345\nmessenger=http://wpa.example\n"
                    "hotline=400-123-4567\n");
    ASSERT_TRUE(ServerConfig::LoadFile(file));
    EXPECT_EQ(HOST_REST, "http://rest.example/api/");
    EXPECT_EQ(HOST_STATIC, "http://cdn.example");
    EXPECT_EQ(URL_STATIC_UPLOAD, "http://cdn.example/client/upload/");  // follows its base
    EXPECT_EQ(HOST_LOGIN, "http://10.1.2.3:81/login");
    EXPECT_EQ(URL_CAPTCHA_BASE, "http://10.1.2.3:81/maker/nbrl/");
    EXPECT_EQ(CUSTOMER_SERVICE_CHAT_NUMBER, "12345");
    EXPECT_EQ(HOST_MESSENGER, "http://wpa.example");
    EXPECT_EQ(CUSTOMER_SERVICE_HOTLINE, "400-123-4567");
}

TEST(ServerConfig, MissingFileChangesNothing)
{
    ServerConfig::UseOrigin("http://127.0.0.1:9");
    EXPECT_FALSE(ServerConfig::LoadFile("/nonexistent/servers.ini"));
    EXPECT_EQ(HOST_REST, "http://127.0.0.1:9/rest/");
}

TEST(ServerConfig, LoadOnceReadsTheFileNamedByTheEnvironmentOnce)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/env.ini";
    WriteBytes(file, "[servers]\norigin=http://127.0.0.1:5555\n");
    qputenv("VOQVR_SERVERS_INI", file.toUtf8());
    ServerConfig::LoadOnce();
    EXPECT_EQ(HOST_REST, "http://127.0.0.1:5555/rest/");

    WriteBytes(file, "[servers]\norigin=http://127.0.0.1:6666\n");
    ServerConfig::LoadOnce();
    EXPECT_EQ(HOST_REST, "http://127.0.0.1:5555/rest/");
    qunsetenv("VOQVR_SERVERS_INI");
}

TEST(ServerConfig, SecretSettingsKeepTheirDefaultsUntilSet)
{
    EXPECT_EQ(ServerConfig::ModelArchivePassword(), "QXR.7pk.5283");
    EXPECT_EQ(ServerConfig::ScenePackagePassphrase(), "mox_ta@ta#mox");
    EXPECT_EQ(ServerConfig::FrandleSignTag().size(), 15u);
    EXPECT_EQ(ServerConfig::ModelDownloadTag().size(), 11u);

    QTemporaryDir dir;
    const QString file = dir.path() + "/servers.ini";
    WriteBytes(file, "[archive]\nscene_passphrase=another\n[frandle]\nsign_tag=abc-def-ghi-jkl\n"
                     "[model]\ndownload_tag=xyz-987-abc\n");
    ASSERT_TRUE(ServerConfig::LoadFile(file));
    EXPECT_EQ(ServerConfig::ScenePackagePassphrase(), "another");
    EXPECT_EQ(ServerConfig::ModelArchivePassword(), "QXR.7pk.5283");
    EXPECT_EQ(ServerConfig::FrandleSignTag(), "abc-def-ghi-jkl");
    EXPECT_EQ(ServerConfig::ModelDownloadTag(), "xyz-987-abc");
    ServerConfig::SetModelDownloadTag("VoqMdl@2016");
}

TEST(ServerConfig, PlayerPortsAndTheSiblingToolSetupComeFromTheFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/servers.ini";
    const std::string published = ServerConfig::FrandleSetupSha256();
    EXPECT_EQ(published.size(), 64u);
    WriteBytes(file, "[servers]\norigin=http://10.1.2.3:81\nfrandle_setup_sha256=ABCDEF0123\n"
                     "[ports]\nplayer=31003\nfrandle=0\nfrandle_player=70000\n");
    ServerConfig::SetFrandlePlayerPort(10085);
    ASSERT_TRUE(ServerConfig::LoadFile(file));
    EXPECT_EQ(URL_FRANDLE_SETUP, "http://10.1.2.3:81/frandle/files/VRFrandle_Setup.exe");
    EXPECT_EQ(ServerConfig::FrandleSetupSha256(), "abcdef0123");
    EXPECT_EQ(ServerConfig::PlayerListenPort(), 31003);
    EXPECT_EQ(ServerConfig::FrandleListenPort(), 0);
    EXPECT_EQ(ServerConfig::FrandlePlayerPort(), 10085);  // no port: logged and left alone

    WriteBytes(file, "[servers]\nfrandle=http://tool.example/\nfrandle_setup=http://dl.example/s.exe\n");
    ASSERT_TRUE(ServerConfig::LoadFile(file));
    EXPECT_EQ(URL_FRANDLE_SETUP, "http://dl.example/s.exe");
    ServerConfig::SetFrandleSetupSha256(published);
    ServerConfig::SetPlayerListenPort(0);
    ServerConfig::SetFrandleListenPort(0);
    ServerConfig::UseOrigin(ServerConfig::DefaultOrigin());
}

TEST(ServerConfig, RequestAddressIsBasePlusPathWithNothingNormalised)
{
    ServerConfig::UseOrigin("http://127.0.0.1:18780");
    EXPECT_EQ(HOST_REST + API_ALBUM, "http://127.0.0.1:18780/rest//album/api");
    EXPECT_EQ(HOST_REST + API_BBS_LIST_CLIENT, "http://127.0.0.1:18780/rest//bbs/list/client");
    EXPECT_EQ(HOST_REST + API_CLOGIN, "http://127.0.0.1:18780/rest/clogin/");
    EXPECT_EQ(HOST_LOGIN + LOGIN_FORGET_PWD, "http://127.0.0.1:18780/login/forgetPwd");
    EXPECT_EQ(URL_CAPTCHA_BASE + CAPTCHA_PCODE, "http://127.0.0.1:18780/maker/nbrl/pcode");
    EXPECT_EQ(URL_ROOM_API + ROOM_SCENE_LIST, "http://127.0.0.1:18780/room/api/room/sceneList");
    EXPECT_EQ(HOST_LEGACY_API + LAPI_PAY_ACCOUNT_AMOUNT, "http://127.0.0.1:18780/legacy/pay/acountAmount");
    // Two constants share a text where two families use the same path.
    EXPECT_EQ(API_SK_STYLE_LIST, API_MAT_STYLE_LIST);
    EXPECT_EQ(API_STATIC_UPLOAD, API_STATIC_UPLOAD_2);
}

// A temporary HOME whose data folder takes the log lines.
class ServerSettingsFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDataDir = home.path() + "/VOQVR_Data/";
        QDir().mkpath(UserDataDir);
    }
    void TearDown() override
    {
        UserDataDir.clear();
        ServerConfig::UseOrigin(ServerConfig::DefaultOrigin());
    }
    QString Log() const
    {
        FlushProgramLog();
        return QString::fromLocal8Bit(ReadBytes(UserDataDir + "LOG_TEXT/test_log.pk"));
    }

    TempHome home;
};

TEST_F(ServerSettingsFile, ValuesAreReadExactlyAsWritten)
{
    struct Case
    {
        const char *line;  // in [login]
        const char *value;
    } cases[] = {
        {"client_tag=Voq,Desk#2019", "Voq,Desk#2019"},
        {"client_tag=a;b", "a;b"},
        {"client_tag = spaced out ", "spaced out"},
        {"client_tag=a=b", "a=b"},
        {"client_tag=\" kept ; blanks \"", " kept ; blanks "},
        {"client_tag=\"say \\\"hi\\\" \\\\ there\"", "say \"hi\" \\ there"},
        {"client_tag=\"", "\""},
        {"client_tag=half\"quoted", "half\"quoted"},
        {"client_tag=%41%42", "%41%42"},
        {"client_tag=品牌,标签", "品牌,标签"},
    };
    const QString file = home.path() + "/servers.ini";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        ServerConfig::SetLoginClientTag("unchanged");
        WriteBytes(file, QByteArray("[login]\n") + c.line + "\n");
        ASSERT_TRUE(ServerConfig::LoadFile(file));
        EXPECT_EQ(QString::fromStdString(ServerConfig::LoginClientTag()), QString::fromUtf8(c.value));
    }
    ServerConfig::SetLoginClientTag("VoqDesk#2019");
}

TEST_F(ServerSettingsFile, SectionsCommentsLineEndsAndBrokenLines)
{
    const QString file = home.path() + "/servers.ini";
    WriteBytes(file, "\xEF\xBB\xBF; a comment=with an equals sign\r\n"
                     "# another\r\n"
                     "top=level\r\n"
                     "[servers]\r\n"
                     "rest=http://rest.example/a,b;c/\r\n"
                     "no equals sign here\r\n"
                     "=no key\r\n"
                     "[ frandle ]\r\n"
                     "sign_tag=x;y\r\n"
                     "[General]\r\n"
                     "late=general\r\n");
    QMap<QString, QString> values;
    ASSERT_TRUE(ServerConfig::ReadSettingsFile(file, values));
    const QMap<QString, QString> expected{{"top", "level"},
                                          {"servers/rest", "http://rest.example/a,b;c/"},
                                          {"frandle/sign_tag", "x;y"},
                                          {"late", "general"}};
    EXPECT_EQ(values, expected);
    // The two lines that are no setting are named by number, never by content.
    const QString log = Log();
    EXPECT_EQ(log.count("[Warn]ServerConfig::ReadSettingsFile: " + file + " line 6 is no setting"), 1);
    EXPECT_EQ(log.count("[Warn]ServerConfig::ReadSettingsFile: " + file + " line 7 is no setting"), 1);
    EXPECT_FALSE(log.contains("no equals sign here"));

    ASSERT_TRUE(ServerConfig::LoadFile(file));
    EXPECT_EQ(HOST_REST, "http://rest.example/a,b;c/");
    EXPECT_EQ(ServerConfig::FrandleSignTag(), "x;y");
    ServerConfig::SetFrandleSignTag("voq-frandle-sig");
    EXPECT_FALSE(ServerConfig::ReadSettingsFile(home.path() + "/none.ini", values));
}

TEST_F(ServerSettingsFile, ANamedFileThatIsMissingIsAWarning)
{
    const QString beside = home.path() + "/prog/servers.ini";
    const QString named = home.path() + "/named.ini";
    struct Case
    {
        const char *name;
        bool besideExists;
        bool namedExists;
        bool warned;
    } cases[] = {
        {"neither file", false, false, true},
        {"only the file beside the program", true, false, true},
        {"both", true, true, false},
        {"only the named one", false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(UserDataDir + "LOG_TEXT/test_log.pk");
        QFile::remove(beside);
        QFile::remove(named);
        if (c.besideExists)
            WriteBytes(beside, "[servers]\norigin=http://127.0.0.1:7001\n");
        if (c.namedExists)
            WriteBytes(named, "[servers]\norigin=http://127.0.0.1:7002\n");
        ServerConfig::UseOrigin("http://127.0.0.1:7000");
        ServerConfig::LoadFiles(beside, named);
        const int port = c.namedExists ? 7002 : c.besideExists ? 7001 : 7000;
        EXPECT_EQ(HOST_REST, "http://127.0.0.1:" + std::to_string(port) + "/rest/");
        EXPECT_EQ(Log().count("[Warn]ServerConfig::LoadOnce: VOQVR_SERVERS_INI names no readable file: " + named),
                  c.warned ? 1 : 0)
            << Log().toStdString();
    }
}

} // namespace
