#include "drivers/transfers/ScenePackageFiles.h"

#include "app/OffThreadJob.h"

#include "data/records/TransferDataModel.h"
#include "data/session/UiHub.h"
#include "data/transfers/paths/ScenePackagePaths.h"
#include "data/transfers/paths/ScenePlayerPaths.h"
#include "data/transfers/paths/TransferPaths.h"
#include "drivers/transfers/TransferHistory_DataDriver.h"
#include "data/records/InstallFailure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A record's codes: a download that has not finished, its results finished and removed.
const int kUnfinishedDownload = 1;
const int kResultFinished = 2;
const int kResultRemoved = 6;

QString DownloadFolder()
{
    UiHub *hub = UiHub::Instance();
    return hub ? hub->GetModelDownloadDir() : QString();
}

bool IsUnfinished(const TransferDataModel &record)
{
    return ScenePackageFiles::IsUnfinishedDownload(record);
}

// The names the session's other unfinished scene downloads write.
QSet<QString> NamesHeldByOthers(int sceneId)
{
    QMap<int, TransferDataModel> records;
    MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetTransferRecords(&records);
    QSet<QString> held;
    for (const TransferDataModel &record : qAsConst(records)) {
        if (record.Get_Id() != sceneId && record.Get_FileType() == 0 && IsUnfinished(record)
            && !record.Get_PackageFile().isEmpty())
            held.insert(record.Get_PackageFile());
    }
    return held;
}

} // namespace

bool ScenePackageFiles::IsUnfinishedDownload(const TransferDataModel &record)
{
    return record.Get_FileType() == 0 && record.Get_TransferType() == kUnfinishedDownload
           && record.Get_ResultType() != kResultFinished && record.Get_ResultType() != kResultRemoved;
}

QString ScenePackageFiles::OwnNameOf(const TransferDataModel &record, const QString &url)
{
    QString name = record.Get_PackageFile();
    if (!record.IsPackageNamed() && record.Get_FileType() == 0 && record.Get_TransferType() == kUnfinishedDownload)
        name = ScenePackagePaths::FileName(url);
    // The stored name is read back from a file: it must still be a plain one.
    return name.isEmpty() || !TransferPaths::IsPlainFileName(name) ? QString() : name;
}

QString ScenePackageFiles::OwnPathOf(const TransferDataModel &record, const QString &url)
{
    const QString name = OwnNameOf(record, url);
    if (name.isEmpty())
        return QString();
    const QString folder = DownloadFolder();
    return folder.isEmpty() ? QString() : TransferPaths::JoinInside(folder, name);
}

QString ScenePackageFiles::OwnName(int sceneId, const QString &url)
{
    TransferDataModel record;
    if (!MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetNewestDownload(sceneId, &record))
        return QString();
    return OwnNameOf(record, url);
}

QString ScenePackageFiles::OwnPath(int sceneId, const QString &url)
{
    TransferDataModel record;
    if (!MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetNewestDownload(sceneId, &record))
        return QString();
    return OwnPathOf(record, url);
}

bool ScenePackageFiles::IsNameOf(const QString &fileName, const QString &url)
{
    const QString plain = ScenePackagePaths::FileName(url);
    if (plain.isEmpty() || fileName.isEmpty())
        return false;
    if (fileName == plain)
        return true;
    const QFileInfo info(plain);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    const QRegularExpression numbered(QStringLiteral("^%1 \\(([1-9][0-9]*)\\)%2$")
                                          .arg(QRegularExpression::escape(info.completeBaseName()),
                                               QRegularExpression::escape(suffix)));
    const QRegularExpressionMatch match = numbered.match(fileName);
    return match.hasMatch() && match.captured(1).toInt() <= kMaxNumber;
}

ScenePackageFiles::Choice ScenePackageFiles::ChoiceFor(int sceneId, const QString &url)
{
    Choice choice;
    choice.sceneId = sceneId;
    choice.url = url;
    choice.folder = DownloadFolder();
    choice.plain = ScenePackagePaths::FileName(url);
    TransferDataModel record;
    if (MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetUnfinishedDownload(sceneId, &record)) {
        choice.unfinished = true;
        // A record from before names were kept wrote the address's own name.
        choice.unfinishedName = record.IsPackageNamed() ? record.Get_PackageFile() : choice.plain;
    }
    choice.held = NamesHeldByOthers(sceneId);
    if (!choice.folder.isEmpty()) {
        choice.sceneFolder = ScenePlayerPaths::SceneFolder(choice.folder);
        choice.pak = TransferPaths::JoinInsideAsText(choice.sceneFolder, ScenePackagePaths::PakName(url));
    }
    return choice;
}

namespace {

// The name of the choice's download, as NameForDownload tells it.
QString NameOf(const ScenePackageFiles::Choice &choice, bool *resumes, qint64 *partialSize)
{
    if (resumes)
        *resumes = false;
    if (partialSize)
        *partialSize = 0;
    const QString &plain = choice.plain;
    const QString &folder = choice.folder;
    if (plain.isEmpty() || folder.isEmpty())
        return QString();
    if (choice.unfinished) {
        const QString &own = choice.unfinishedName;
        const QFileInfo part(TransferPaths::JoinInside(folder, own));
        if (ScenePackageFiles::IsNameOf(own, choice.url) && part.isFile() && !part.isSymLink()) {
            if (resumes)
                *resumes = true;
            if (partialSize)
                *partialSize = part.size();
            return own;
        }
        // Its file is gone (or was never written): a name is chosen afresh,
        // as the one it had may be anyone's by now.
    }
    const QFileInfo info(plain);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int n = 0; n <= ScenePackageFiles::kMaxNumber; ++n) {
        const QString name = n == 0 ? plain : TransferPaths::NumberedName(info.completeBaseName(), suffix, n);
        if (TransferPaths::JoinInsideAsText(folder, name).isEmpty())
            return QString();
        // A link of the user's that leads out of the folder takes its name
        // like any entry of theirs: the next number is tried, the link and
        // what it points to stay as they are.
        const QString path = TransferPaths::JoinInside(folder, name);
        if (!path.isEmpty() && !choice.held.contains(name) && !TransferPaths::IsTaken(path))
            return name;
    }
    return QString();
}

QString FileOf(const ScenePackageFiles::Choice &choice, bool *resumes, QString *refusal, qint64 *partialSize)
{
    if (resumes)
        *resumes = false;
    if (refusal)
        refusal->clear();
    if (partialSize)
        *partialSize = 0;
    if (!ScenePackageFiles::IsWritableFolder(choice.folder)) {
        if (refusal)
            *refusal = QStringLiteral("没有写入下载目录的权限");
        return QString();
    }
    const QString name = NameOf(choice, resumes, partialSize);
    if (name.isEmpty() && refusal)
        *refusal = choice.plain.isEmpty() ? QStringLiteral("场景文件名无效") : QStringLiteral("下载目录中没有可用的文件名");
    return name;
}

} // namespace

ScenePackageFiles::Verdict ScenePackageFiles::Choose(const Choice &choice)
{
    Verdict verdict;
    verdict.pak = choice.pak;
    verdict.installed = !choice.pak.isEmpty() && TransferPaths::StaysInsideOnDisk(choice.sceneFolder, choice.pak)
                        && QFileInfo(choice.pak).isFile();
    verdict.name = FileOf(choice, &verdict.resumes, &verdict.refusal, &verdict.partialSize);
    return verdict;
}

QString ScenePackageFiles::NameForDownload(int sceneId, const QString &url, bool *resumes)
{
    return NameOf(ChoiceFor(sceneId, url), resumes, nullptr);
}

bool ScenePackageFiles::IsWritableFolder(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    // The folder, or the nearest level of it that is there: the download
    // makes the levels that are missing.
    QString level = QDir::cleanPath(QDir(folder).absolutePath());
    QFileInfo info(level);
    while (!info.exists() && !info.isSymLink()) {
        const QString parent = info.absolutePath();
        if (parent == level)
            return false;
        level = parent;
        info = QFileInfo(level);
    }
    // Judged with the program's own rights as they are now.
    return info.isDir()
           && ::faccessat(AT_FDCWD, QFile::encodeName(level).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

QString ScenePackageFiles::FileForDownload(int sceneId, const QString &url, bool *resumes, QString *refusal)
{
    return FileOf(ChoiceFor(sceneId, url), resumes, refusal, nullptr);
}

bool ScenePackageFiles::IsPlainFileOnDisk(const QString &path)
{
    // lstat: a link is never followed to the file it names.
    struct stat info;
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

ScenePackageFiles::KeptLook ScenePackageFiles::KeptLookOf(const TransferDataModel &record, const QString &url)
{
    KeptLook look;
    if (!IsUnfinished(record) || !InstallFailure::FromCode(record.Get_InstallFailure()).KeepsPackage())
        return look;
    const QString name = OwnNameOf(record, url);
    const QString folder = DownloadFolder();
    if (name.isEmpty() || folder.isEmpty())
        return look;
    look.folder = folder;
    look.path = TransferPaths::JoinInsideAsText(folder, name);
    look.total = record.Get_TotalSize();
    return look;
}

QString ScenePackageFiles::KeptPackageOnDisk(const KeptLook &look)
{
    if (!look.MayBeKept() || !TransferPaths::StaysInsideOnDisk(look.folder, look.path))
        return QString();
    const QFileInfo file(look.path);
    if (file.isSymLink() || !file.isFile())
        return QString();
    const bool whole = look.total > 0 ? file.size() == look.total : file.size() > 0;
    return whole ? look.path : QString();
}

QString ScenePackageFiles::KeptPackageOf(const TransferDataModel &record, const QString &url)
{
    return KeptPackageOnDisk(KeptLookOf(record, url));
}

void ScenePackageFiles::FindKeptPackage(QObject *context, const TransferDataModel &record, const QString &url,
                                        KeptAnswer answer, bool usersOwn)
{
    const KeptLook look = KeptLookOf(record, url);
    if (!look.MayBeKept()) {
        answer(QString());
        return;
    }
    auto onDisk = [look] { return KeptPackageOnDisk(look); };
    auto done = [answer = std::move(answer)](const QString &path) { answer(path); };
    if (usersOwn)
        OffThreadJob::RunFirst(context, std::move(onDisk), std::move(done));
    else
        OffThreadJob::Run(context, std::move(onDisk), std::move(done));
}

QString ScenePackageFiles::KeptPackage(int sceneId, const QString &url)
{
    TransferDataModel record;
    if (!MMSCMibSingleton<TransferHistory_DataDriver>::instance()->GetUnfinishedDownload(sceneId, &record))
        return QString();
    return KeptPackageOf(record, url);
}
