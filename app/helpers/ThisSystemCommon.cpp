#include "app/helpers/ThisSystemCommon.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "platform/AutoStartEntries.h"
#include "platform/DiskSpace.h"
#include "platform/Drives.h"
#include "platform/ProcessStarter.h"

#include <QDebug>
#include <QFileInfo>

#include <exception>

#include <sys/utsname.h>

namespace {

// The entry names play the part of the Run key's value names.
const QString kAutoStartEntry = QStringLiteral("VOQVR");
const QString kSettingsEntry = QStringLiteral("VOQ");

// The console lines name the two registry views of the system this program
// came from; here one entry answers for both.
void ReportExisting(bool exists)
{
    qDebug().noquote() << (exists ? QStringLiteral("64位中存在存在！") : QStringLiteral("64位中不存在！"));
    qDebug().noquote() << (exists ? QStringLiteral("32位中存在存在！") : QStringLiteral("32位中不存在！"));
}

} // namespace

QString ThisSystemCommon::AutoStartProgram()
{
    return ProgramDir() + QStringLiteral("VOQVR");
}

bool ThisSystemCommon::SetAutoStart()
{
    ReportExisting(AutoStartEntries::Read(kAutoStartEntry, nullptr));
    if (!AutoStartEntries::Write(kAutoStartEntry, AutoStartProgram(), QStringList{QStringLiteral("/autoStart")}))
        LogWarn(QStringLiteral("ThisSystemCommon::SetAutoStart cannot write %1").arg(AutoStartEntries::EntryFile(kAutoStartEntry)));
    return true;
}

bool ThisSystemCommon::RemoveAutoStart()
{
    const bool exists = AutoStartEntries::Read(kAutoStartEntry, nullptr);
    ReportExisting(exists);
    if (exists)
        qDebug().noquote() << (AutoStartEntries::Remove(kAutoStartEntry) ? QStringLiteral("删除成功")
                                                                           : QStringLiteral("删除失败"));
    return true;
}

bool ThisSystemCommon::IsAutoStartSet()
{
    QString command;
    const bool exists = AutoStartEntries::Read(kSettingsEntry, &command);
    ReportExisting(exists);
    return exists && command.contains(QFileInfo(AutoStartProgram()).fileName());
}

void ThisSystemCommon::SetAutoStartBySettings()
{
    AutoStartEntries::Write(kSettingsEntry, AutoStartProgram(), QStringList());
}

void ThisSystemCommon::RemoveAutoStartBySettings()
{
    AutoStartEntries::Remove(kAutoStartEntry);
}

bool ThisSystemCommon::IsWow64()
{
    if (sizeof(void *) != 4)
        return false;
    struct utsname name;
    if (::uname(&name) != 0)
        return false;
    const QByteArray machine(name.machine);
    return machine == "x86_64" || machine == "aarch64";
}

void ThisSystemCommon::RunExe(const QString &program, const QStringList &arguments)
{
    QStringList shown;
    for (const QString &argument : arguments)
        shown << ProcessStarter::MaskedArgument(argument);
    qDebug() << "Call exe=>" << program;
    qDebug().noquote() << "Call exe args =>" << QStringLiteral("(%1)").arg(shown.join(QStringLiteral(", ")));
    ProcessStarter::StartDetached(program, arguments);
    qDebug() << "Call exe done";
    MMSCMibSingleton<FileLogger>::instance()->Log(
        QStringLiteral("RunUE4Client,exe_path=%1,args=%2").arg(program, shown.join(QLatin1Char(','))),
        FileLogger::Debug);
}

void ThisSystemCommon::GetDriveSpaceList(DriveSpaceList &list)
{
    const std::string letters = ListFixedDrives();
    for (size_t i = 0; i < letters.size(); ++i) {
        const char letter = letters[i];
        DiskSpaceFigures figures;
        if (!DiskSpace::Query(Drives::MountPointOf(letter), &figures))
            continue;
        auto *info = new DriveSpaceInfo;
        info->index = static_cast<int32_t>(i) + 1;
        info->letter[0] = letter;
        info->free = figures.freeBytes / 1024 / 1024;
        info->total = figures.totalBytes / 1024 / 1024;
        info->freeAgain = info->free;
        const std::string key = std::string(1, letter) + ":/";
        list.insert(key, info); // a record already there stays the caller's

    }
}

bool ThisSystemCommon::EnableLoadDriverPrivilege()
{
    return true;
}

int ThisSystemCommon::CountNetworkShares()
{
    int counter = 0;
    EnumNetworkShares(nullptr, counter);
    return counter + 1;
}

bool ThisSystemCommon::EnumNetworkShares(const void *, int &)
{
    return false;
}

bool ThisSystemCommon::RunCaught(const char *where, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const std::exception &e) {
        LogWarn(QStringLiteral("%1: ended by an exception: %2").arg(QString::fromUtf8(where), QString::fromLocal8Bit(e.what())));
    } catch (...) {
        LogWarn(QStringLiteral("%1: ended by an exception").arg(QString::fromUtf8(where)));
    }
    return false;
}
