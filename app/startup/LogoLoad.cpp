#include "app/startup/LogoLoad.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/OffThreadJob.h"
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
#include "store/LocalStoreDataDriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimerEvent>

#include <json/json.h>

#include <memory>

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

// The release notes for the updater, in GBK, readable by the user alone.
bool WriteNotes(const QString &path, const std::string &bytes)
{
    QFile notes(path);
    if (!notes.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = notes.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
    notes.close();
    MakePrivateFile(path);
    return written;
}

// The update service's answer as the transport gave it.
struct ServiceReply
{
    QString text;
    int status = 0;
};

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
    // A fetch still running ends with the check.
    delete download.data();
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

void LogoLoad::CheckUpdate()
{
    // The account is read where the store's writes run: a save of the login
    // queued before is seen, and this thread never waits for a commit.
    MMSCMibSingleton<LocalStoreDataDriver>::instance()->PostRead(
        this,
        [](LocalStoreDataDriver *) {
            UserConfig config;
            config.Load();
            return config.GetLastAccount();
        },
        [this](const std::string &account) {
            lastAccount = account;
            RequestPackages([this](bool parsed) {
                if (!parsed) {
                    emit updateChecked(false);
                    return;
                }
                loadOver();
            });
        });
}

void LogoLoad::RequestPackages(std::function<void(bool parsed)> then)
{
    postBody = BuildPostBody(lastAccount, runningVersionNumber);
    OffThreadJob::Run(
        this,
        [url = requestUrl, body = postBody] {
            ServiceReply reply;
            DataDriver transport;
            reply.text = transport.Request(DataDriver::MethodPost, url, body, QString(), &reply.status);
            return reply;
        },
        [this, then](const ServiceReply &reply) {
            if (reply.status == 0 && reply.text.isEmpty()) {
                LogWarn("LogoLoad: no answer from the update service");
                then(false);
                return;
            }
            if (!DataDriver::IsHttpOk(reply.status))
                LogWarn(QString("LogoLoad: update service answered HTTP %1").arg(reply.status));
            then(finishedSlot(reply.text));
        });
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
    // The request and the download answer later, while the timer may tick
    // again: one re-check at a time.
    if (rechecking)
        return;
    rechecking = true;
    Recheck();
}

void LogoLoad::Recheck()
{
    RequestPackages([this](bool parsed) {
        if (!parsed || packages.isEmpty()) {
            EndRecheck();
            return;
        }
        const UpdatePackageInfo first = packages.first();
        if (!first.version.IsNewerThan(RunningVersion()) || first.files.empty()) {
            EndRecheck();
            return;
        }
        killTimer(timerId);
        timerId = 0;
        FetchPackage(first.files[0]);
    });
}

void LogoLoad::EndRecheck()
{
    rechecking = false;
}

void LogoLoad::FetchPackage(const UpdateFileEntry &entry)
{
    const QString url = GbkToQString(entry.url);
    const QString md5 = GbkToQString(entry.md5);
    // The package goes where the updater looks for it, in the updater's own
    // folder, under a name the updater takes.
    const QString folder = dataDir.isEmpty() ? QString() : UpdatePackageDir(dataDir);
    const QString name = UpdatePackageName::FromUrl(url);
    const QString target = folder.isEmpty() || name.isEmpty() ? QString() : TransferPaths::JoinInside(folder, name);
    if (target.isEmpty()) {
        LogWarn("LogoLoad: the package address " + url + " names no file for the update folder");
        Fetched(false, false);
        return;
    }
    OffThreadJob::Run(
        this, [data = dataDir] { return MakeUpdatePackageDir(data); },
        [this, folder, url, target, md5](bool made) {
            if (!made) {
                LogWarn("LogoLoad: no update folder of its own at " + folder);
                Fetched(false, false);
                return;
            }
            if (md5.isEmpty()) {
                // Nothing to check the package against: it does not count as arrived.
                LogWarn("LogoLoad: the package " + url + " has no MD5");
                Fetched(true, false);
                return;
            }
            StartFetch(url, target, md5);
        });
}

void LogoLoad::StartFetch(const QString &url, const QString &target, const QString &md5)
{
    auto *fetch = new DowmUrlFile();
    download = fetch;
    // A start that fails has ended (dowm_finish) before it returns: that end
    // is told from the start's answer below.
    auto starting = std::make_shared<bool>(true);
    connect(fetch, &DowmUrlFile::dowm_finish, this, [this, fetch, starting] {
        if (*starting)
            return;
        fetch->deleteLater();
        Fetched(true, fetch->IsSucceeded());
    });
    const bool started = fetch->StartDownload(url, target, md5);
    *starting = false;
    if (started)
        return;
    disconnect(fetch, nullptr, this, nullptr);
    fetch->deleteLater();
    Fetched(false, false);
}

void LogoLoad::Fetched(bool started, bool fetched)
{
    rechecking = false;
    if (!started) {
        RestartRecheckTimer();
        return;
    }
    if (fetched) {
        LogoLoad::instance()->readyToUpdate = true;
        if (!packages.isEmpty())
            LogInfo(QString("LogoLoad: version %1 downloaded and checked").arg(packages.first().version.GetPacked()));
        emit signal_ReadyToSoftUpdate(0);
        return;
    }
    if (retriesLeft > 0) {
        RestartRecheckTimer();
        --retriesLeft;
    }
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

void LogoLoad::loadOver()
{
    if (packages.isEmpty() || packages.first().files.size() < 2) {
        emit updateChecked(false);
        return;
    }
    const UpdatePackageInfo &first = packages.first();
    DebugStream() << "版本比较，最新版本号" << first.version.GetPacked();
    DebugStream() << "当前版本号" << runningVersionNumber;
    if (!first.version.IsNewerThan(RunningVersion())) {
        emit updateChecked(false);
        return;
    }

    QString why;
    const QString argument = BuildUpdaterArgument(&why);
    if (argument.isEmpty()) {
        LogWarn("LogoLoad::loadOver: update refused, " + why + "; starting normally");
        emit updateChecked(false);
        return;
    }
    const QString updater = UpdaterPath(programDir, runningVersion);
    const QFileInfo updaterInfo(updater);
    if (!updaterInfo.isFile() || !updaterInfo.isExecutable()) {
        LogWarn("LogoLoad::loadOver: updater " + updater + " is missing; starting normally");
        emit updateChecked(false);
        return;
    }

    // The notes are in place before the updater starts: it shows them.
    const int32_t version = first.version.GetPacked();
    OffThreadJob::Run(
        this, [path = dataDir + "v", bytes = QStringToGbk(releaseNotes)] { return WriteNotes(path, bytes); },
        [this, updater, argument, version](bool written) {
            if (!written)
                LogWarn("LogoLoad::loadOver: release notes not written to " + dataDir + "v");
            if (!starter_ || !starter_(updater, QStringList{argument})) {
                LogWarn("LogoLoad::loadOver: updater " + updater + " could not be started; starting normally");
                emit updateChecked(false);
                return;
            }
            LogInfo(QString("LogoLoad::loadOver: version %1 found, updater started").arg(version));
            tavrin_close();
            emit updateChecked(true);
        });
}

void LogoLoad::tavrin_close()
{
    close();
}

#include "moc_LogoLoad.cpp"
