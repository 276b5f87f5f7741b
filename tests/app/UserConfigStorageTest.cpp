// UserConfig kept in the local store. Load and Save go through the
// process-wide store driver, which each test (its own process under CTest)
// creates in its own temporary HOME.

#include "app/helpers/ThisStringCommon.h"
#include "app/UserConfig.h"
#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"
#include "store/LocalStoreDataDriver.h"
#include "support/WaitUntil.h"
#include "tests/store/StoreInspector.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>

#include <sys/stat.h>

#include <memory>

namespace {

StringMap StoredSettings(StoreInspector &db)
{
    StringMap settings;
    for (const QVariantList &row : db.Rows("select key, value from kv_user_setting"))
        settings.insert(row.value(0).toString(), row.value(1).toString());
    return settings;
}

int ModeOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

LocalStoreDataDriver *Store()
{
    return MMSCMibSingleton<LocalStoreDataDriver>::instance();
}

// Holds the store's writer thread (a job of the test's that waits) until
// Release; what is queued after waits behind it. Each wait is bounded; the
// job shares its semaphores, so one that starts after a failed test still
// finds them.
class HeldWriter
{
public:
    HeldWriter()
    {
        Store()->PostJob([s = m_semaphores](LocalStoreDataDriver *) {
            s->holding.release();
            AcquireWithin(s->release);
        });
        EXPECT_TRUE(AcquireWithin(m_semaphores->holding)) << "the store's writer never took the holding job";
    }
    ~HeldWriter() { Release(); }
    void Release()
    {
        if (!m_released)
            m_semaphores->release.release();
        m_released = true;
    }

private:
    struct Semaphores
    {
        QSemaphore holding;
        QSemaphore release;
    };
    std::shared_ptr<Semaphores> m_semaphores = std::make_shared<Semaphores>();
    bool m_released = false;
};

} // namespace

TEST(UserConfigStorage, FirstLoadWritesAndReadsBackTheInitialRows)
{
    StoreInspector db;
    UserConfig config;
    config.Load();
    Store()->WaitForPostedJobs();

    const StringMap initial = {
        {"V_versionNUM", "117600"}, {"isAutoLogin", "0"},   {"s_lasteml", ""},
        {"s_lastpassword", ""},     {"isAutoAddFriend", "0"}, {"s_ipMac", ""},
        {"s_IOS", ""},              {"IOS_W", "32"},        {"isAutoStart", "0"},
        {"isRegister", "0"},        {"LANmemberNumber", "1"}, {"s_filepath", ""},
        {"isfrist_start", "1"},     {"showhelp", "1"},      {"isfrist_print", "1"},
        {"isfrist_int_warehouse", "1"}, {"auto_sync_setting_code", "0"},
    };
    EXPECT_EQ(StoredSettings(db), initial);

    EXPECT_FALSE(config.isAutoLogin);
    EXPECT_STREQ(config.lastAccount, "");
    EXPECT_EQ(config.osBits, 32);
    EXPECT_EQ(config.lanMemberNumber, 1u) << "the first save wrote the constructor value";
    EXPECT_TRUE(config.isFirstStart);
    EXPECT_EQ(config.versionNumber, 117600);
    // No drive roots here: the download folder defaults to the home folder.
    EXPECT_EQ(config.downloadDir, QStringToGbk(QDir::homePath() + "/PKDownloads"));
    EXPECT_FALSE(QFile::exists(QDir::homePath() + "/PKDownloads")) << "Load creates no folder";

    EXPECT_EQ(ModeOf(db.StoreFile()), 0600);
    EXPECT_EQ(ModeOf(db.DataDir()), 0700);
}

TEST(UserConfigStorage, EveryKeyRoundTrips)
{
    StoreInspector db;
    const QString folder = db.DataDir() + QString::fromUtf8("下载 it's %1 \"q\"");
    ASSERT_TRUE(QDir().mkpath(folder));

    UserConfig saved;
    saved.Load();
    Store()->WaitForPostedJobs();
    saved.isAutoLogin = true;
    saved.SetLastAccount(QStringToGbk(QString::fromUtf8("张三's %1 \"acct\"")));
    saved.SetLastPassword("p'w%2\"\\");
    // The password's row is RememberedPassword's: a save leaves it as it was.
    ASSERT_TRUE(db.Exec("update kv_user_setting set value = 'kept' where key = 's_lastpassword'"));
    saved.isAutoAddFriend = true;
    saved.SetIpMac("192.168.1.2|AA-BB");
    saved.SetOsName(QStringToGbk(QString::fromUtf8("Linux 中文")));
    saved.osBits = 64;
    saved.isAutoStart = true;
    saved.isRegister = true;
    saved.lanMemberNumber = 4000000000u;
    saved.downloadDir = QStringToGbk(folder);
    saved.isFirstStart = false;
    saved.showHelp = false;
    saved.isFirstPrint = false;
    saved.isFirstIntWarehouse = false;
    saved.autoSyncSettingCode = 77;
    saved.Save();
    Store()->WaitForPostedJobs();

    UserConfig loaded;
    loaded.Load();
    EXPECT_EQ(loaded.isAutoLogin, true);
    EXPECT_STREQ(loaded.lastAccount, saved.lastAccount);
    EXPECT_STREQ(loaded.lastPassword, "kept") << "the row as it was before the save";
    EXPECT_EQ(loaded.lastPasswordText, "kept");
    EXPECT_EQ(loaded.isAutoAddFriend, true);
    EXPECT_STREQ(loaded.ipMac, "192.168.1.2|AA-BB");
    EXPECT_STREQ(loaded.osName, saved.osName);
    EXPECT_EQ(loaded.osBits, 64);
    EXPECT_EQ(loaded.isAutoStart, true);
    EXPECT_EQ(loaded.isRegister, true);
    EXPECT_EQ(loaded.lanMemberNumber, 4000000000u);
    EXPECT_EQ(loaded.downloadDir, saved.downloadDir);
    EXPECT_EQ(loaded.isFirstStart, false);
    EXPECT_EQ(loaded.showHelp, false);
    EXPECT_EQ(loaded.isFirstPrint, false);
    EXPECT_EQ(loaded.isFirstIntWarehouse, false);
    EXPECT_EQ(loaded.autoSyncSettingCode, 77u);

    EXPECT_EQ(db.Value("select count(*) from kv_user_setting where value like '%p''w%'").toInt(), 0)
        << "the record's password is not written in the clear";
    EXPECT_EQ(db.Value("select value from kv_user_setting where key = 's_lasteml'").toString(),
              QString::fromUtf8("张三's %1 \"acct\""));
}

TEST(UserConfigStorage, MissingAndOddValuesGetTheirDefaults)
{
    StoreInspector db;
    UserConfig first;
    first.Load();
    Store()->WaitForPostedJobs();
    ASSERT_TRUE(db.Exec("delete from kv_user_setting"));
    ASSERT_TRUE(db.Exec("insert into kv_user_setting values ('isfrist_start', '0')"));
    ASSERT_TRUE(db.Exec("insert into kv_user_setting values ('IOS_W', 'abc')"));
    ASSERT_TRUE(db.Exec("insert into kv_user_setting values ('V_versionNUM', '999')"));
    ASSERT_TRUE(db.Exec("insert into kv_user_setting values ('isAutoLogin', '2')"));

    UserConfig config;
    config.Load();
    EXPECT_FALSE(config.isFirstStart);
    EXPECT_TRUE(config.showHelp);
    EXPECT_TRUE(config.isFirstPrint);
    EXPECT_TRUE(config.isFirstIntWarehouse);
    EXPECT_EQ(config.osBits, 0) << "text that is not a number reads as 0";
    EXPECT_TRUE(config.isAutoLogin) << "a flag is any number but 0";
    EXPECT_EQ(config.lanMemberNumber, 0u) << "its load default";
    EXPECT_EQ(config.versionNumber, 117600) << "a load never changes the program's version";
    EXPECT_EQ(StoredSettings(db).size(), 4) << "a store that has rows is not filled again";
}

TEST(UserConfigStorage, DownloadFolderFallsBackToHomeWhenNotAFolder)
{
    StoreInspector db;
    const QString folder = db.DataDir() + "models";
    const QString file = db.DataDir() + "file.txt";
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile(file).open(QIODevice::WriteOnly);
    const QString fallback = QDir::homePath() + "/PKDownloads";

    const std::vector<std::pair<QString, QString>> cases = {
        {folder, folder}, {file, fallback}, {db.DataDir() + "missing", fallback}, {"", fallback}};
    for (const auto &c : cases) {
        UserConfig config;
        config.Load();
        config.downloadDir = QStringToGbk(c.first);
        config.Save();
        UserConfig loaded;
        loaded.Load();
        EXPECT_EQ(loaded.downloadDir, QStringToGbk(c.second)) << c.first.toStdString();
    }
}

TEST(UserConfigStorage, LongTextsAreCutTo1024BytesInTheRecord)
{
    StoreInspector db;
    UserConfig saved;
    saved.Load();
    Store()->WaitForPostedJobs();
    const std::string longAccount(1500, 'a');
    ASSERT_TRUE(db.Exec("update kv_user_setting set value = '" + QString::fromStdString(longAccount) +
                        "' where key = 's_lasteml'"));
    UserConfig loaded;
    loaded.Load();
    EXPECT_EQ(loaded.lastAccountText, longAccount);
    EXPECT_EQ(std::string(loaded.lastAccount), longAccount.substr(0, 1024));
}

// A save is written on the store's writer thread: with that thread held, the
// save returns, a load reads the saved values from memory, and the rows have
// them once the writer has run. Of two saves of one key the later wins, in
// memory and in the row.
TEST(UserConfigStorage, ASaveWaitsForTheStoresWriterButALoadSeesItAtOnce)
{
    StoreInspector db;
    UserConfig config;
    config.Load();
    Store()->WaitForPostedJobs();
    const auto row = [&](const char *key) {
        return db.Value(QString("select value from kv_user_setting where key = '%1'").arg(key)).toString();
    };
    const auto loaded = [] {
        UserConfig fresh;
        fresh.Load();
        return fresh;
    };
    {
        HeldWriter held;
        config.SetLastAccount("first@example.com");
        config.Save();
        config.SetLastAccount("second@example.com");
        config.isAutoLogin = true;
        config.Save();
        UserConfig::SaveSettings({{"isAutoStart", "1"}});
        EXPECT_EQ(loaded().GetLastAccount(), "second@example.com");
        EXPECT_TRUE(loaded().IsAutoLogin());
        EXPECT_TRUE(loaded().IsAutoStart());
        EXPECT_EQ(row("s_lasteml"), "");
        EXPECT_EQ(row("isAutoStart"), "0");
    }
    Store()->WaitForPostedJobs();
    EXPECT_EQ(row("s_lasteml"), "second@example.com");
    EXPECT_EQ(row("isAutoLogin"), "1");
    EXPECT_EQ(row("isAutoStart"), "1");
    // Written, the rows alone answer.
    ASSERT_TRUE(db.Exec("update kv_user_setting set value = 'edited@example.com' where key = 's_lasteml'"));
    EXPECT_EQ(loaded().GetLastAccount(), "edited@example.com");
}
