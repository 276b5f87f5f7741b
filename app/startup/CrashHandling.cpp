#include "app/startup/CrashHandling.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/ToolConstants.h"
#include "app/UserConfig.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

CrashHandler *g_handler = nullptr;

// Prepared before any crash: file names and the GBK labels of the entry.
char g_fatalLogPath[PATH_MAX];
char g_errorLogPath[PATH_MAX];
char g_entryPrefix[128];         // "致命——错误: " + "_1000_0_0_"
char g_labels[4][32];            // "异常代码：", "异常标记：", "异常地址：", "错误类型："

void CopyBytes(char *out, std::size_t room, const QByteArray &bytes)
{
    CrashHandler::Append(out, 0, room, bytes.constData(), std::size_t(bytes.size()));
}

QString WideText(const std::wstring &text)
{
    return QString::fromStdWString(text);
}

} // namespace

void PrepareCrashLogTargets()
{
    const UserConfig config;
    CopyBytes(g_fatalLogPath, sizeof g_fatalLogPath, QFile::encodeName(config.fatalErrorLogFile));
    CopyBytes(g_errorLogPath, sizeof g_errorLogPath, QFile::encodeName(config.errorLogFile));
    const std::string prefix = QStringToGbk(QString::fromUtf8("致命——错误: ") + "_1000_0_0_");
    CopyBytes(g_entryPrefix, sizeof g_entryPrefix, QByteArray(prefix.data(), int(prefix.size())));
    const char *labels[4] = {"异常代码：", "异常标记：", "异常地址：", "错误类型："};
    for (int i = 0; i < 4; ++i) {
        const std::string gbk = QStringToGbk(QString::fromUtf8(labels[i]));
        CopyBytes(g_labels[i], sizeof g_labels[i], QByteArray(gbk.data(), int(gbk.size())));
    }
}

void WriteCrashExceptionInfo(const CrashInfo *info)
{
    if (!info)
        return;
    char text[1024];
    char hex[24];
    const std::uint64_t values[4] = {std::uint64_t(unsigned(info->signalNumber)), std::uint64_t(unsigned(info->code)),
                                     std::uint64_t(info->address), std::uint64_t(unsigned(info->parameterCount))};
    std::size_t n = 0;
    for (int i = 0; i < 4; ++i) {
        n = CrashHandler::Append(text, n, sizeof text, g_labels[i]);
        CrashHandler::FormatHex(hex, values[i], 8);
        n = CrashHandler::Append(text, n, sizeof text, hex);
        n = CrashHandler::Append(text, n, sizeof text, "  ");
    }
    char entry[1200];
    std::size_t m = CrashHandler::Append(entry, 0, sizeof entry, g_entryPrefix);
    m = CrashHandler::Append(entry, m, sizeof entry, text, n);
    CrashHandler::AppendEntry(g_fatalLogPath, entry, m);
    CrashHandler::AppendEntry(g_errorLogPath, entry, m);
}

bool OnCrashDumpWritten(const char *, const char *, void *, const CrashInfo *info, const void *, bool succeeded)
{
    if (succeeded) {
        WriteCrashExceptionInfo(info);
    } else {
        static const char failed[] = "dump failed\n";
        ssize_t ignored = ::write(STDOUT_FILENO, failed, sizeof failed - 1);
        (void)ignored;
    }
    return succeeded;
}

namespace {

bool DumpCallback(const char *dumpDir, const char *dumpId, void *context, const CrashInfo *info, bool succeeded)
{
    return OnCrashDumpWritten(dumpDir, dumpId, context, info, nullptr, succeeded);
}

} // namespace

void InstallCrashHandler()
{
    std::atexit(DeleteCrashHandler);
    if (g_handler)
        return;
    PrepareCrashLogTargets();
    const QString dumpDir = QDir::homePath() + "/VOQVR_Data/LOG_TEXT";
    const QList<QPair<QString, QString>> custom = {
        {WideText(CRASH_PRODUCT_NAME), WideText(CRASH_PRODUCT_VALUE)},
        {WideText(CRASH_VERSION_NAME), WideText(CRASH_VERSION_VALUE)},
    };
    auto *handler = new CrashHandler(dumpDir, DumpCallback, nullptr, custom);
    if (!handler->IsInstalled()) {
        delete handler;
        return;
    }
    // What the program logged just before the crash goes into the log before
    // the report is written.
    CrashHandler::SetBeforeReport(&FileLogger::FlushBeforeCrashReport);
    g_handler = handler;
}

void DeleteCrashHandler()
{
    delete g_handler;
    g_handler = nullptr;
}

CrashHandler *CurrentCrashHandler()
{
    return g_handler;
}
