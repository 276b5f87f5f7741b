#include "app/startup/StartupHousekeeping.h"

#include "app/AppPaths.h"
#include "app/startup/DnsRepairHelper.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/UserConfig.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QSaveFile>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace {

void Console(const QString &line)
{
    ThisLogCommon::ConsoleLine(line);
}

// Recreates the link `from` at `to` with the same (possibly relative) target.
bool RecreateLink(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    QByteArray target(4096, '\0');
    const ssize_t n = ::readlink(source.constData(), target.data(), size_t(target.size() - 1));
    if (n < 0)
        return false;
    target.truncate(int(n));
    const QByteArray destination = QFile::encodeName(to);
    ::unlink(destination.constData());
    return ::symlink(target.constData(), destination.constData()) == 0;
}

bool MoveFolder(const QString &oldFolder, const QString &newFolder, const QString &name, const QString &doneLine)
{
    const QString source = oldFolder + "/" + name;
    // Made here even when there is nothing to move; made private, as every
    // folder of the data folder is.
    MakePrivateDir(newFolder + "/" + name);
    if (!CopyFolderRecursive(source, newFolder + "/" + name, true))
        return false;
    DebugStream() << doneLine;
    // Only the folder that was copied goes; the program folder itself stays.
    RemoveFolderRecursive(source);
    return true;
}

void MoveFile(const QString &oldFolder, const QString &newFolder, const QString &name, const QString &doneLine)
{
    const QString source = oldFolder + "/" + name;
    const QFileInfo info(source);
    if (info.isSymLink() || !info.isFile())
        return;
    if (QFile::copy(source, newFolder + "/" + name)) {
        DebugStream() << doneLine;
        RemoveFile(source);
    }
}

// A data folder that holds nothing but the lock folder the first count of
// running copies made in it (where the session has no runtime folder) is
// still new: the data of an older version moves into it.
bool HoldsOnlyTheLockFolder(const QString &folder)
{
    const QFileInfo lock(LockFileNamedMutex::OwnFolder());
    if (QDir::cleanPath(lock.absolutePath()) != QDir::cleanPath(QFileInfo(folder).absoluteFilePath())
        || !lock.isDir() || lock.isSymLink())
        return false;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries == QStringList{lock.fileName()};
}

} // namespace

bool MigrateUserDataFolder()
{
    return MigrateUserDataFolder(ApplicationFolder(), QDir::homePath() + "/VOQVR_Data");
}

bool MigrateUserDataFolder(const QString &oldFolder, const QString &newFolder)
{
    Console(QString::fromUtf8("用户目录文件路径为：") + newFolder);
    UserDataDir = newFolder + "/";
    if (QFileInfo::exists(newFolder) && !HoldsOnlyTheLockFolder(newFolder))
        return true;
    Console(QString::fromUtf8("文件目录不存在"));
    if (!QDir().mkpath(newFolder)) {
        DebugStream() << "用户配置文件创建失败";
        return true;
    }
    QFile::setPermissions(newFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Console(QString::fromUtf8("文件创建成功"));
    MoveFolder(oldFolder, newFolder, "LOG_TEXT", QString::fromUtf8("文件夹LOG_TEXT移植成功"));
    MoveFolder(oldFolder, newFolder, "HeadImage", QString::fromUtf8("文件夹HeadImage移植成功"));
    MoveFile(oldFolder, newFolder, "loadtime.pk", QString::fromUtf8("loadtime.pk移植成功"));
    MoveFile(oldFolder, newFolder, "setting.pk", QString::fromUtf8("setting.pk移植成功"));
    return true;
}

bool CopyFolderRecursive(const QString &source, const QString &target, bool overwrite)
{
    if (QFileInfo(source).isSymLink())
        return false;
    QDir targetDir(target);
    if (!targetDir.exists() && !QDir().mkdir(QFileInfo(target).absoluteFilePath()))
        return false;
    // Hidden entries too: the old folder is removed after the copy, and what
    // was not copied would be lost with it.
    const QDir sourceDir(source);
    const QFileInfoList entries =
        sourceDir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString to = target + "/" + entry.fileName();
        if (entry.isSymLink()) {
            if (!RecreateLink(entry.filePath(), to))
                return false;
            continue;
        }
        if (entry.isDir()) {
            if (!CopyFolderRecursive(entry.filePath(), to, overwrite))
                return false;
            continue;
        }
        if (!entry.isFile())
            continue;  // sockets, pipes and devices are no data to move
        if (overwrite && QFileInfo::exists(to))
            QFile::remove(to);
        if (!QFile::copy(entry.filePath(), to))
            return false;
    }
    return true;
}

bool RemoveFolderRecursive(const QString &folder)
{
    const QFileInfo self(folder);
    if (self.isSymLink())
        return QFile::remove(folder);
    if (!self.exists()) {
        Console(folder + QString::fromUtf8("已经不不存在了"));
        return true;
    }
    bool ok = true;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        const QString path = folder + "/" + entry.fileName();
        if (entry.isDir() && !entry.isSymLink()) {
            ok = RemoveFolderRecursive(path) && ok;
        } else {
            ok = RemoveFile(path) && ok;
        }
    }
    ok = QDir().rmdir(folder) && ok;
    return ok;
}

bool RemoveFile(const QString &path)
{
    Console(path + QString::fromUtf8("开始删除"));
    if (path.isEmpty())
        return true;
    return QFile::remove(path);
}

QMap<QString, QString> ApiHostsToCheck()
{
    struct Role
    {
        const std::string *base;
        const char *key;
    };
    const Role roles[] = {{&HOST_LEGACY_API, "legacy_ip"}, {&HOST_REST, "rest_ip"}, {&HOST_STATIC, "static_ip"}};
    QStringList files{ApplicationFolder() + "/servers.ini"};
    const QString env = qEnvironmentVariable("VOQVR_SERVERS_INI");
    if (!env.isEmpty())
        files << env;

    QMap<QString, QString> hosts;
    for (const Role &role : roles) {
        const QString host = QUrl(QString::fromStdString(*role.base)).host();
        if (host.isEmpty())
            continue;
        QString expected;
        for (const QString &file : files) {
            QMap<QString, QString> values;
            if (!ServerConfig::ReadSettingsFile(file, values))
                continue;
            const QString value = values.value(QString("dns/") + role.key).trimmed();
            if (!value.isEmpty())
                expected = value;
        }
        QHostAddress literal;
        if (expected.isEmpty() && literal.setAddress(host) && literal.protocol() == QAbstractSocket::IPv4Protocol)
            expected = literal.toString();
        if (expected.isEmpty())
            continue;
        hosts.insert(host, expected);
    }
    return hosts;
}

void CheckApiHostsDns()
{
    QString publicServer = DnsRepairHelper::DefaultPublicDnsServer();
    const QString env = qEnvironmentVariable("VOQVR_SERVERS_INI");
    for (const QString &file : {ApplicationFolder() + "/servers.ini", env}) {
        QMap<QString, QString> values;
        if (file.isEmpty() || !ServerConfig::ReadSettingsFile(file, values))
            continue;
        const QString value = values.value("dns/public_server").trimmed();
        if (!value.isEmpty())
            publicServer = value;
    }
    DnsRepairHelper helper(publicServer);
    helper.CheckHosts(ApiHostsToCheck());
}

bool TrimLogFile(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    if (info.isSymLink() || !info.isFile() || info.size() < kTrimLogThreshold)
        return true;
    QFile log(path);
    if (!log.open(QIODevice::ReadOnly))
        return true;
    const qint64 size = log.size();
    if (!log.seek(size - kTrimLogKeep))
        return true;
    const QByteArray tail = log.read(kTrimLogKeep);
    log.close();
    if (tail.size() != kTrimLogKeep)
        return true;
    // The logs are the user's alone: the cut keeps no right of the group's or
    // others' (a log moved from an older version's folder may have had them,
    // and the data folder's files are made private meanwhile).
    const QFile::Permissions permissions =
        info.permissions() & (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QSaveFile cut(path);
    // Unbuffered: a buffered save file can take a short write (a full disk)
    // for success at commit and put a cut log in place of the whole one.
    if (!cut.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return true;
    if (cut.write(tail) != tail.size()) {
        cut.cancelWriting();
        return true;
    }
    if (cut.commit())
        QFile::setPermissions(path, permissions);
    else
        LogWarn("TrimLogFile: " + path + " could not be replaced; left as it was");
    return true;
}

bool DeleteFileIfNamed(const QString &path)
{
    if (path.isEmpty())
        return true;
    return QFile::remove(path);
}

QString UpdaterDottedVersion(int number)
{
    QString text = QString::number(number);
    int inserted = 0;
    for (int pos = 1; pos <= 7 && inserted < 4 && pos <= text.size(); pos += 2, ++inserted)
        text.insert(pos, '.');
    return text;
}

void DeleteOlderUpdaters(const QString &programDir, int versionNumber)
{
    QString folder = programDir;
    if (!folder.endsWith('/'))
        folder += '/';
    for (int n = 1000; n <= versionNumber / 100 - 1; ++n) {
        const QString name = "VOQVR_Updater_" + UpdaterDottedVersion(n) + "exe";
        DeleteFileIfNamed(folder + ProcessTable::NativeExecutableName(name));
    }
}

void CreatePictureFolders(const UserConfig &config)
{
    for (const QString &dir : {config.imagesDir, config.tempImagesDir, config.tempLocalsDir}) {
        if (!QFileInfo::exists(dir))
            MakePrivateDir(dir);
    }
}

bool StartupHousekeeping()
{
    const UserConfig config;
    // The general log is cut by its own writing thread, between the entries
    // queued before and after: none is written into the part cut away.
    const QString generalLog = config.testLogFile;
    MMSCMibSingleton<FileLogger>::instance()->RunInOrder([generalLog] { TrimLogFile(generalLog); });
    for (const QString &file : {config.logFile, config.errorLogFile, config.printerListFile, config.pipelineListFile})
        TrimLogFile(file);
    MakePrivateDir(config.logDir);
    MakePrivateDir(config.headImageDir);
    CreatePictureFolders(config);
    // Folders and files an older version made, or that were widened since.
    if (!UserDataDir.isEmpty())
        MakeDataFolderPrivate(UserDataDir, {config.logDir, config.headImageDir});
    DeleteOlderUpdaters(AppDir.isEmpty() ? ApplicationFolder() : AppDir, config.versionNumber);
    return true;
}
