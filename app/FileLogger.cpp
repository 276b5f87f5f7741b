#include "app/FileLogger.h"

#include "app/AppPaths.h"
#include "app/helpers/ThisLogCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/UserConfig.h"
#include "app/MMSCMibSingleton.h"

#include <QMutexLocker>

#include <cstdio>

void FileLogger::Log(const QString &text, int level)
{
    const char *prefix = nullptr;
    if (level == Info)
        prefix = "[Info]";
    else if (level == Warn)
        prefix = "[Warn]";
    if (!prefix)
        return;
    WriteLine(prefix + QStringToGbk(text));
}

void FileLogger::WriteLine(const std::string &line)
{
    QMutexLocker lock(&m_mutex);
    const UserConfig config;
    const QString time = ThisLogCommon::EntryTime();
    ThisLogCommon::AppendEntry(config.logDir, config.testLogFile, time, line);
    if (!m_echo)
        return;

    const QByteArray timeBytes = time.toLatin1();
    const std::string shown = ThisLogCommon::ConsoleBytes(GbkToQString(line), ThisLogCommon::StdoutIsTerminal());
    std::fprintf(stdout, "%s#####@%s\n", timeBytes.constData(), shown.c_str());
    std::fflush(stdout);
}

void FileLogger::SetConsoleEcho(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_echo = on;
}

void LogDebug(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Debug);
}

void LogInfo(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Info);
}

void LogWarn(const QString &text)
{
    MMSCMibSingleton<FileLogger>::instance()->Log(text, FileLogger::Warn);
}
