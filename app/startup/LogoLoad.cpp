#include "app/startup/LogoLoad.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/startup/DowmUrlFile.h"
#include "app/startup/UpdatePackageName.h"
#include "data/net/DataDriver.h"
#include "data/net/ThisJsonCommon.h"
#include "data/transfers/paths/TransferPaths.h"
#include "platform/ProcessStarter.h"
#include "platform/ProcessTable.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimerEvent>

#include <json/json.h>

namespace {

// Version parts above this are not versions; refusing them also keeps the
// packed number far from overflow.
const int kMaxVersionPart = 9999;

// A version part: missing counts as 0; another type or a value out of range is refused.
bool ReadVersionPart(const Json::Value &ver, const char *key, int32_t &out)
{
    int value = 0;
    if (!ThisJsonCommon::OptInt(ver, key, value) || value < 0 || value > kMaxVersionPart)
        return false;
    out = value;
    return true;
}

std::string Utf8ToGbk(const std::string &utf8)
{
    return QStringToGbk(QString::fromUtf8(utf8.data(), int(utf8.size())));
}

bool ParsePackage(const Json::Value &item, UpdatePackageInfo &package, QString &notes, QString &why)
{
    if (!item.isObject()) {
        why = "a package is not an object";
        return false;
    }
    const Json::Value &ver = item["ver"];
    if (!ver.isNull() && !ver.isObject()) {
        why = "\"ver\" is not an object";
        return false;
    }
    int32_t parts[6] = {0, 0, 0, 0, 0, 0};
    const char *keys[6] = {"Major", "Minor", "Build", "Revision", "MajorRevision", "MinorRevision"};
    if (ver.isObject()) {
        for (int i = 0; i < 6; ++i) {
            if (!ReadVersionPart(ver, keys[i], parts[i])) {
                why = QString("version part \"%1\" is not a small whole number").arg(keys[i]);
                return false;
            }
        }
    }
    package.version.Set(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]);

    const Json::Value &files = item["files"];
    if (!files.isNull() && !files.isArray()) {
        why = "\"files\" is not an array";
        return false;
    }
    for (Json::ArrayIndex i = 0; files.isArray() && i < files.size(); ++i) {
        const Json::Value &f = files[i];
        QString relative, url, md5;
        if (!f.isObject() || !ThisJsonCommon::OptString(f, "fileRelativePath", relative)
            || !ThisJsonCommon::OptString(f, "url", url) || !ThisJsonCommon::OptString(f, "MD5", md5)) {
            why = "a file entry is malformed";
            return false;
        }
        UpdateFileEntry entry;
        entry.Set(QStringToGbk(relative), QStringToGbk(url), QStringToGbk(md5));
        package.files.push_back(entry);
    }

    if (!ThisJsonCommon::OptString(item, "exterDesc", notes)) {
        why = "\"exterDesc\" is not a text";
        return false;
    }

    const Json::Value &args = item["installArgs"];
    if (!args.isNull() && !args.isArray()) {
        why = "\"installArgs\" is not an array";
        return false;
    }
    for (Json::ArrayIndex i = 0; args.isArray() && i < args.size(); ++i) {
        if (!args[i].isString()) {
            why = "an installer argument is not a text";
            return false;
        }
        package.installArgs.push_back(Utf8ToGbk(args[i].asString()));
    }
    return true;
}

namespace FILE_LOCAL {
// The updater outlives this process, which ends right after starting it.
bool StartDetached(const QString &program, const QStringList &arguments)
{
    return ProcessStarter::StartDetached(program, arguments);
}
} // namespace FILE_LOCAL

} // namespace

LogoLoad::LogoLoad(bool startedByAutoStart, QWidget *parent)
    : QLabel(parent),
      requestUrl(QString::fromStdString(HOST_REST) + "pub/published/"),
      autoStart(startedByAutoStart),
      programDir(ProgramDir()),
      dataDir(UserDataDir),
      starter_(FILE_LOCAL::StartDetached)
{
    const UserConfig config;
    runningVersionNumber = config.versionNumber;
    runningVersion = config.version;
}

LogoLoad::~LogoLoad()
{
    if (timerId != 0)
        killTimer(timerId);
}

UpdateVersion LogoLoad::RunningVersion() const
{
    // This build's own parts are single digits: its packed number holds them.
    UpdateVersion running;
    running.SetPacked(runningVersionNumber);
    return running;
}

QString LogoLoad::BuildPostBody(const std::string &account, int32_t versionNumber)
{
    return "name=" + GbkToQString(account) + "&ver=" + QString::number(versionNumber);
}

bool LogoLoad::CheckUpdateNow()
{
    UserConfig config;
    config.Load();
    lastAccount = config.GetLastAccount();
    if (!RequestPackages())
        return false;
    return loadOver();
}

bool LogoLoad::RequestPackages()
{
    postBody = BuildPostBody(lastAccount, runningVersionNumber);
    DataDriver transport;
    int status = 0;
    const QString reply = transport.Request(DataDriver::MethodPost, requestUrl, postBody, QString(), &status);
    if (status == 0 && reply.isEmpty()) {
        LogWarn("LogoLoad: no answer from the update service");
        return false;
    }
    if (!DataDriver::IsHttpOk(status))
        LogWarn(QString("LogoLoad: update service answered HTTP %1").arg(status));
    return finishedSlot(reply);
}

LogoLoad *LogoLoad::instance()
{
    // Made on first use and never freed, as the other process-wide objects.
    static LogoLoad *shared = nullptr;
    if (!shared)
        shared = new LogoLoad(false);
    return shared;
}

void LogoLoad::StartRecheckTimer(int intervalMs)
{
    recheckIntervalMs = intervalMs > 0 ? intervalMs : kRecheckIntervalMs;
    if (timerId != 0)
        killTimer(timerId);
    timerId = startTimer(recheckIntervalMs);
}

void LogoLoad::RestartRecheckTimer()
{
    if (timerId != 0)
        killTimer(timerId);
    timerId = startTimer(recheckIntervalMs);
}

void LogoLoad::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != timerId || timerId == 0) {
        QLabel::timerEvent(event);
        return;
    }
    // The request and the download wait in local event loops, where the
    // timer may tick again: one re-check at a time.
    if (rechecking)
        return;
    rechecking = true;
    Recheck();
    rechecking = false;
}

void LogoLoad::Recheck()
{
    if (!RequestPackages() || packages.isEmpty())
        return;
    const UpdatePackageInfo first = packages.first();
    if (!first.version.IsNewerThan(RunningVersion()) || first.files.empty())
        return;
    killTimer(timerId);
    timerId = 0;

    bool started = false;
    const bool fetched = FetchPackage(first.files[0], &started);
    if (!started) {
        RestartRecheckTimer();
        return;
    }
    if (fetched) {
        LogoLoad::instance()->readyToUpdate = true;
        LogInfo(QString("LogoLoad: version %1 downloaded and checked").arg(first.version.GetPacked()));
        emit signal_ReadyToSoftUpdate(0);
        return;
    }
    if (retriesLeft > 0) {
        RestartRecheckTimer();
        --retriesLeft;
    }
}

bool LogoLoad::FetchPackage(const UpdateFileEntry &entry, bool *started)
{
    const QString url = GbkToQString(entry.url);
    const QString md5 = GbkToQString(entry.md5);
    // The package goes where the updater looks for it, in the updater's own
    // folder, under a name the updater takes.
    const QString folder = dataDir.isEmpty() ? QString() : UpdatePackageDir(dataDir);
    const QString name = UpdatePackageName::FromUrl(url);
    const QString target = folder.isEmpty() || name.isEmpty() ? QString() : TransferPaths::JoinInside(folder, name);
    *started = false;
    if (target.isEmpty()) {
        LogWarn("LogoLoad: the package address " + url + " names no file for the update folder");
        return false;
    }
    if (!MakeUpdatePackageDir(dataDir)) {
        LogWarn("LogoLoad: no update folder of its own at " + folder);
        return false;
    }
    if (md5.isEmpty()) {
        // Nothing to check the package against: it does not count as arrived.
        *started = true;
        LogWarn("LogoLoad: the package " + url + " has no MD5");
        return false;
    }
    DowmUrlFile download;
    QEventLoop loop;
    bool finished = false;
    connect(&download, &DowmUrlFile::dowm_finish, &loop, [&] {
        finished = true;
        loop.quit();
    });
    ThisLogCommon::ConsoleLine("###loop.exec();0");
    *started = download.StartDownload(url, target, md5);
    if (*started && !finished)
        loop.exec();
    ThisLogCommon::ConsoleLine("###loop.exec();1");
    return *started && download.IsSucceeded();
}

bool LogoLoad::finishedSlot(const QString &replyText)
{
    packages.clear();
    Json::Value root;
    if (!ThisJsonCommon::Parse(replyText, &root)) {
        LogWarn("LogoLoad::finishedSlot: the reply is not JSON");
        return false;
    }
    if (!root.isObject()) {
        LogWarn("LogoLoad::finishedSlot: the reply is not a JSON object");
        return false;
    }
    const Json::Value &list = root["standAloneVersion"];
    if (list.isNull())
        return true;
    if (!list.isArray()) {
        LogWarn("LogoLoad::finishedSlot: \"standAloneVersion\" is not an array");
        return false;
    }
    QList<UpdatePackageInfo> parsed;
    QString notes = releaseNotes;
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        UpdatePackageInfo package;
        QString why;
        if (!ParsePackage(list[i], package, notes, why)) {
            LogWarn("LogoLoad::finishedSlot: refused the reply: " + why);
            return false;
        }
        parsed.append(package);
    }
    packages = parsed;
    releaseNotes = notes;
    return true;
}

QString LogoLoad::UpdaterPath(const QString &dir, const QString &version)
{
    QString folder = dir;
    if (!folder.endsWith('/'))
        folder += '/';
    return folder + ProcessTable::NativeExecutableName("VOQVR_Updater_" + version + ".exe");
}

bool LogoLoad::BreaksArgumentField(const QString &value)
{
    return value.contains('#');
}

QString LogoLoad::BuildUpdaterArgument(QString *why) const
{
    if (packages.isEmpty() || packages.first().files.size() < 2) {
        if (why)
            *why = "no package with two files";
        return QString();
    }
    const UpdatePackageInfo &first = packages.first();
    const UpdateFileEntry &patch = first.files[0];
    const UpdateFileEntry &installer = first.files[1];
    struct Field
    {
        const char *name;
        const char *value;
        bool needed;
    };
    // Every field lands in one '#'-separated text: a "#" inside a field would
    // shift the ones after it, and the updater cannot work without the
    // addresses and check sums.
    const Field fields[] = {
        {"patch path", patch.fileRelativePath, false}, {"patch url", patch.url, true},
        {"patch MD5", patch.md5, true},                {"installer path", installer.fileRelativePath, false},
        {"installer url", installer.url, true},        {"installer MD5", installer.md5, true},
    };
    QStringList parts;
    parts << (autoStart ? "YES" : "NO");
    for (const Field &f : fields) {
        const QString value = GbkToQString(f.value);
        if (BreaksArgumentField(value)) {
            if (why)
                *why = QString("the %1 holds a \"#\"").arg(f.name);
            return QString();
        }
        if (f.needed && value.trimmed().isEmpty()) {
            if (why)
                *why = QString("the %1 is empty").arg(f.name);
            return QString();
        }
        parts << value;
    }
    parts << programCode;
    return parts.join('#');
}

bool LogoLoad::loadOver()
{
    if (packages.isEmpty())
        return false;
    const UpdatePackageInfo &first = packages.first();
    if (first.files.size() < 2)
        return false;
    DebugStream() << "版本比较，最新版本号" << first.version.GetPacked();
    DebugStream() << "当前版本号" << runningVersionNumber;
    if (!first.version.IsNewerThan(RunningVersion()))
        return false;

    QString why;
    const QString argument = BuildUpdaterArgument(&why);
    if (argument.isEmpty()) {
        LogWarn("LogoLoad::loadOver: update refused, " + why + "; starting normally");
        return false;
    }
    const QString updater = UpdaterPath(programDir, runningVersion);
    const QFileInfo updaterInfo(updater);
    if (!updaterInfo.isFile() || !updaterInfo.isExecutable()) {
        LogWarn("LogoLoad::loadOver: updater " + updater + " is missing; starting normally");
        return false;
    }

    QFile notes(dataDir + "v");
    if (notes.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        const std::string bytes = QStringToGbk(releaseNotes);
        notes.write(bytes.data(), qint64(bytes.size()));
        notes.close();
        MakePrivateFile(notes.fileName());
    } else {
        LogWarn("LogoLoad::loadOver: release notes not written to " + notes.fileName());
    }

    if (!starter_ || !starter_(updater, QStringList{argument})) {
        LogWarn("LogoLoad::loadOver: updater " + updater + " could not be started; starting normally");
        return false;
    }
    LogInfo(QString("LogoLoad::loadOver: version %1 found, updater started").arg(first.version.GetPacked()));
    tavrin_close();
    return true;
}

void LogoLoad::tavrin_close()
{
    close();
}

#include "moc_LogoLoad.cpp"
