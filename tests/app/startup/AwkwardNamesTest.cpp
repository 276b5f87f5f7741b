// Names a user's folders and files may have (Chinese, accented Latin, "€",
// a name that is valid UTF-8 but no GBK, invisible characters) through the
// data folder, the store, the download folder, a download, both archive
// paths, the updater's argument and the second copy's command line, with
// start-up's codec step applied first: file names, arguments and the
// environment keep the system's encoding, only the 8-bit texts are GBK.

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisZipCommon.h"
#include "app/startup/AppStartup.h"
#include "app/startup/StartupHousekeeping.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/SimRoles.h"
#include "platform-sim/UpdateRoutes.h"
#include "support/SimServer.h"
#include "tests/app/startup/StartupTestSupport.h"
#include "support/ProgramLog.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace startuptest;

namespace {

struct AwkwardName
{
    const char *what;
    QString name;
};

const std::vector<AwkwardName> &AwkwardNames()
{
    static const std::vector<AwkwardName> names = {
        {"Chinese", QString::fromUtf8("用户家")},
        {"accented Latin", QString::fromUtf8("café")},
        {"euro sign and a blank", QString::fromUtf8("€ 1")},
        {"valid UTF-8, not GBK", QString::fromUtf8("한글")},
        {"invisible character", QString::fromUtf8("a\u200Bb")},
    };
    return names;
}

// Whether the file system holds exactly these bytes as a path.
bool ExistsAsBytes(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0;
}

// Every entry below a folder, relative, sorted: what a run wrote there.
QStringList TreeBelow(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(folder.size() + 1);
    out.sort();
    return out;
}

// HOME and the XDG folders at a given folder for the life of the object.
class HomeAt
{
public:
    explicit HomeAt(const QString &home)
    {
        for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
            m_saved.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
        }
        qputenv("HOME", QFile::encodeName(home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + "/.config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(home + "/.local/share"));
    }
    ~HomeAt()
    {
        UserDataDir.clear();
        for (const Saved &s : m_saved) {
            if (s.had)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved
    {
        const char *name;
        bool had;
        QByteArray value;
    };
    std::vector<Saved> m_saved;
};

} // namespace

TEST(AwkwardNames, EveryHomeGetsItsDataFolderStoreAndLog)
{
    for (const AwkwardName &n : AwkwardNames()) {
        SCOPED_TRACE(n.what);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString home = root.path() + "/" + n.name;
        ASSERT_TRUE(QDir().mkpath(home));
        HomeAt at(home);

        // The codec step, then the data folder, into which
        // the older data of a program folder moves.
        ASSERT_TRUE(AppStartup::PrepareTextCodecs());
        QTemporaryDir program;
        ASSERT_TRUE(WriteFile(program.path() + "/LOG_TEXT/old.pk", "old log"));
        EXPECT_TRUE(MigrateUserDataFolder(program.path(), QDir::homePath() + "/VOQVR_Data"));
        AppStartup::SetUserDataDir();
        EXPECT_EQ(UserDataDir, home + "/VOQVR_Data/");

        // The store file as the store opens it: SQLite takes the path as text.
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "awkward-home");
            db.setDatabaseName(UserDataDir + "u");
            ASSERT_TRUE(db.open());
            QSqlQuery query(db);
            EXPECT_TRUE(query.exec("create table t(x)"));
        }
        QSqlDatabase::removeDatabase("awkward-home");
        LogInfo("AwkwardNames: " + n.name);
        FlushProgramLog();

        // All of it under the home's own bytes, nothing beside it.
        const QByteArray data = QFile::encodeName(root.path()) + "/" + n.name.toUtf8() + "/VOQVR_Data/";
        EXPECT_TRUE(ExistsAsBytes(data + "u"));
        EXPECT_TRUE(ExistsAsBytes(data + "LOG_TEXT/old.pk"));
        EXPECT_TRUE(ReadFile(UserDataDir + "LOG_TEXT/test_log.pk").contains(QByteArray::fromStdString(QStringToGbk(n.name))));
        EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{n.name});
    }
}

TEST(AwkwardNames, SignInDownloadAndUnzipStayInsideAChineseHome)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString home = root.path() + QString::fromUtf8("/用户家");
    ASSERT_TRUE(QDir().mkpath(home));
    HomeAt at(home);
    ASSERT_TRUE(AppStartup::PrepareTextCodecs());
    AppStartup::SetUserDataDir();

    SimServer server(SimServer::Demo);
    ASSERT_TRUE(server.isRunning());
    Login2_DataDriver *session = MMSCMibSingleton<Login2_DataDriver>::instance();
    session->ClearSession();
    EXPECT_TRUE(session->DoLogin("demo", "demo123"));
    session->ClearSession();

    // A picture whose name is awkward in every way that may stay a name.
    const QString picture = QString::fromUtf8("场景 café € 한글 a\u200Bb.png");
    sim::putStaticFile(server.sim(), std::string(sim::kStatic) + "/files/" + picture.toStdString(), "PICTURE");
    const UserConfig config;
    UtilityLoopDownloader downloader(config.tempImagesDir, config.imagesDir, false);
    QStringList saved;
    QObject::connect(&downloader, &UtilityLoopDownloader::Signal_one_pic_download_finished, &downloader,
                     [&](QString path) { saved << path; });
    bool answered = false;
    QObject::connect(&downloader, &UtilityLoopDownloader::Signal_one_thing_download_finished, &downloader,
                     [&](int, bool) { answered = true; });
    ASSERT_TRUE(downloader.AddUrl(1, QString::fromStdString(server.origin()) + "/static/files/" + picture, false));
    downloader.Wake();
    for (int i = 0; i < 3000 && !answered; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    EXPECT_EQ(saved, QStringList{config.imagesDir + picture});
    EXPECT_EQ(ReadFile(config.imagesDir + picture), QByteArray("PICTURE"));

    // Packed and unpacked through the zip helpers.
    const QString source = config.tempLocalsDir + QString::fromUtf8("源 €");
    ASSERT_TRUE(WriteFile(source + QString::fromUtf8("/한글/材料 a\u200Bb.txt"), "zipped"));
    const QString archive = config.tempLocalsDir + QString::fromUtf8("包.zip");
    const QString target = config.tempLocalsDir + QString::fromUtf8("解压");
    ThisZipCommon zip;
    ASSERT_NE(zip.ZipCompress(source.toStdWString().c_str(), archive.toStdWString().c_str(), true), 0);
    ASSERT_NE(zip.ZipExtract(archive.toStdWString().c_str(), target.toStdWString().c_str()), 0);
    const QByteArray unpacked = QFile::encodeName(target) + QString::fromUtf8("/源 €/한글/材料 a\u200Bb.txt").toUtf8();
    EXPECT_TRUE(ExistsAsBytes(unpacked));
    EXPECT_EQ(ReadFile(QFile::decodeName(unpacked)), QByteArray("zipped"));

    // Nothing was written outside the home.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QString::fromUtf8("用户家")});
}

TEST(AwkwardNames, ProgramHandsOverWithItsArgumentInTheSystemsEncoding)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 7, 0, 0, "版本 1.1.7.7");
    sim::UpdatePackageFile patch, installer;
    patch.fileRelativePath = "补丁 1.1.7.7.zip";
    patch.content = "patch";
    installer.fileRelativePath = "安装程序 €.exe";
    installer.content = "installer";
    sim::setUpdateFiles(server.sim(), {patch, installer});
    ProgramRun run(QString::fromUtf8("用户家"));
    ASSERT_TRUE(run.Prepare(server.origin()));
    ASSERT_TRUE(CopyProgram(BuiltProgram("voq-updater-stub"), run.prog + "VOQVR_Updater_1.1.7.6"));

    QProcess program;
    run.Start(program);
    ASSERT_TRUE(program.waitForFinished(120000));
    EXPECT_EQ(program.exitCode(), 0);

    // The updater got one argument whose bytes are the UTF-8 of its text, as
    // the system hands arguments over: it decodes them with its locale.
    ASSERT_TRUE(WaitForFile(run.prog + "VOQVR_Updater_1.1.7.6.args"));
    const QByteArray args = ReadFile(run.prog + "VOQVR_Updater_1.1.7.6.args");
    EXPECT_TRUE(args.startsWith(QString::fromUtf8("1\nNO#补丁 1.1.7.7.zip#").toUtf8())) << args.constData();
    EXPECT_TRUE(args.contains(QString::fromUtf8("#安装程序 €.exe#").toUtf8())) << args.constData();
    // The notes file is GBK, in the home's data folder; so is the store.
    EXPECT_EQ(ReadFile(run.Data() + "v"), QByteArray::fromStdString(QStringToGbk(QString::fromUtf8("版本 1.1.7.7"))));
    StoreFile store(run.Data() + "u");
    EXPECT_EQ(store.Value("select count(*) from sqlite_master where type='table'"), "22");
    EXPECT_EQ(QDir(run.homeRoot.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QString::fromUtf8("用户家")});
}

// The start-up's configuration step loads and saves the stored download folder:
// a folder whose name GBK holds survives; one GBK cannot hold falls back to
// the default, since the record keeps it as GBK text.
TEST(AwkwardNames, StoredDownloadFolderSurvivesStartUp)
{
    SimServer server;
    ASSERT_TRUE(server.isRunning());
    sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
    const struct
    {
        QString folder;
        bool kept;
    } cases[] = {
        {QString::fromUtf8("模型下载 café €"), true},
        {QString::fromUtf8("한글 다운로드"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        ProgramRun run(QString::fromUtf8("用户家"));
        ASSERT_TRUE(run.Prepare(server.origin()));
        const QString folder = run.home + "/" + c.folder;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(run.Data()));
        {
            StoreFile seed(run.Data() + "u");
            ASSERT_TRUE(seed.Exec("create table kv_user_setting(key varchar(50), value varchar(400),PRIMARY KEY (key))"));
            ASSERT_TRUE(seed.Exec("insert into kv_user_setting values(?, ?)", {"s_filepath", folder}));
        }

        QProcess program;
        run.Start(program);
        ASSERT_TRUE(program.waitForStarted());
        // The client identity saves the record once it has loaded it: the
        // keys go in key order, "showhelp" last, so once that row is there
        // the folder has been judged and written back.
        QString saved;
        for (int i = 0; i < 6000 && program.state() == QProcess::Running; ++i) {
            StoreFile store(run.Data() + "u");
            if (store.Value("select value from kv_user_setting where key='showhelp'") == "1") {
                saved = store.Value("select value from kv_user_setting where key='s_filepath'");
                break;
            }
            QThread::msleep(10);
        }
        program.kill();
        program.waitForFinished();
        EXPECT_EQ(saved, c.kept ? folder : QDir::cleanPath(run.home) + "/PKDownloads");
        const QStringList written = TreeBelow(run.homeRoot.path());
        for (const QString &path : written)
            EXPECT_TRUE(path.startsWith(QString::fromUtf8("用户家"))) << path.toStdString();
    }
}
