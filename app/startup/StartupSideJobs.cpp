#include "app/startup/StartupSideJobs.h"

#include "app/ApiPaths.h"
#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/ServerConfig.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/startup/PK_ProcessCout.h"
#include "data/net/DataDriver.h"
#include "platform/ProcessStarter.h"
#include "platform/ProcessTable.h"
#include "platform/WindowLookup.h"

#include <QDir>
#include <QFileInfo>

namespace {

const char kCompanionExe[] = "VOQVR_Protecter.exe";
const char kBugLogFile[] = "texttext.txt";

// The icon list below one window: a "SHELLDLL_DefView" child holding a
// "SysListView32" child titled "FolderView".
qint64 IconListBelow(const NativeWindow &window)
{
    for (const NativeWindow &view : window.children) {
        if (view.className != QLatin1String("SHELLDLL_DefView"))
            continue;
        for (const NativeWindow &list : view.children) {
            if (list.className == QLatin1String("SysListView32") && list.title == QLatin1String("FolderView"))
                return list.handle;
        }
    }
    return 0;
}

} // namespace

qint64 FindDesktopIconList()
{
    for (const NativeWindow &window : WindowLookup::Current()->TopLevelWindows()) {
        if (!window.visible)
            continue;
        const qint64 found = IconListBelow(window);
        if (found != 0)
            return found;
    }
    return 0;
}

int StartCompanionProgram()
{
    if (PK_ProcessCout(kCompanionExe).GetCount() > 0)
        return 0;
    const QString program = ProgramDir() + ProcessTable::NativeExecutableName(QString::fromLatin1(kCompanionExe));
    if (!ProcessStarter::StartDetached(program, QStringList()))
        LogWarn("StartCompanionProgram: " + program + " could not be started");
    return 0;
}

bool UploadBugLog(const QString &folder)
{
    const QString path = (folder.isEmpty() ? QDir::currentPath() : folder) + "/" + kBugLogFile;
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    DebugStream() << "错误日志存在";
    DebugStream() << "文件长度为：" << int(info.size());
    if (info.size() == 0) {
        DebugStream() << "错误日志不存在";
        return false;
    }
    // The values are form-encoded: a log holding "&", "=", "%" or "+" must
    // reach the server as it is, not as other fields.
    const QString body = "clientIdentifie="
                         + DataDriver::PercentEncode(QString::fromStdString(ServerConfig::BugReportClientIdentifier()))
                         + "&log=" + DataDriver::PercentEncode(ThisFileCommon::ReadTextFile(path));
    DataDriver transport;
    int status = 0;
    const QString answer = transport.Request(DataDriver::MethodPost,
                                             QString::fromStdString(HOST_BUG_REPORT + API_BUG_LOG), body, QString(),
                                             &status);
    DebugStream() << "ErrorMsg上传：" << answer;
    if (!DataDriver::IsHttpOk(status)) {
        LogWarn(QString("UploadBugLog: the bug-report server answered HTTP %1").arg(status));
        return false;
    }
    return true;
}

bool StartupAnswersFalse()
{
    return false;
}
