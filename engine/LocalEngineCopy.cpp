#include "engine/LocalEngineCopy.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/helpers/ThisFileCommon.h"
#include "data/session/UiHub.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// The source's access and modification times onto the target; false when
// either cannot be had.
bool TakeTimes(const QString &source, const QString &target)
{
    struct stat info;
    if (::stat(QFile::encodeName(source).constData(), &info) != 0)
        return false;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) == 0;
}

} // namespace

LocalEngineCopy::LocalEngineCopy(QObject *parent) : QObject(parent) {}

bool LocalEngineCopy::IsCurrent(const QString &installedExe, const QString &shippedExe)
{
    const QFileInfo installed(installedExe);
    return installed.exists() && installed.lastModified() == QFileInfo(shippedExe).lastModified();
}

bool LocalEngineCopy::Copy(const QString &shippedDir, const QString &targetDir, const QString &installedExe,
                           const QString &shippedExe)
{
    // Every file gets the time of its copy, the executable too, until the
    // whole folder is in place.
    if (!ThisFileCommon::CopyDirRecursive(shippedDir, targetDir, true, false, false))
        return false;
    // No shipped executable: nothing to compare with, as before the copy.
    if (!QFileInfo::exists(shippedExe))
        return true;
    return TakeTimes(shippedExe, installedExe);
}

void LocalEngineCopy::Start(const QString &shippedDir, const QString &targetDir, const QString &installedExe,
                            const QString &shippedExe)
{
    const Paths paths{shippedDir, targetDir, installedExe, shippedExe};
    if (IsRunning()) {
        m_startAgain = true;
        m_nextPaths = paths;
        return;
    }
    Check(paths);
}

void LocalEngineCopy::Check(const Paths &paths)
{
    m_state = State::Checking;
    // Even the times are asked of the disk by a worker: the download folder
    // may sit on a slow one. An install or an opening the user asks for
    // waits for the copy: its jobs go before the background's.
    OffThreadJob::RunFirst(
        this, [paths] { return IsCurrent(paths.installedExe, paths.shippedExe); },
        [this, paths](bool current) {
            if (current) {
                End(false, true);
                return;
            }
            CopyNow(paths);
        });
}

void LocalEngineCopy::CopyNow(const Paths &paths)
{
    m_state = State::Copying;
    emit Signal_CopyStarted();
    OffThreadJob::RunFirst(
        this, [paths] { return Copy(paths.shippedDir, paths.targetDir, paths.installedExe, paths.shippedExe); },
        [this, paths](bool ok) {
            if (ok) {
                qDebug() << "SUCC###Update Engine To Local";
            } else {
                LogWarn(QStringLiteral("UpdateEngineToLocal: copying %1 to %2 failed").arg(paths.shippedDir, paths.targetDir));
                UiHub::Instance()->ShowAppTrayMessage(QStringLiteral("错误：播放引擎安装失败，具体请联系客服。"), true);
            }
            End(true, ok);
        });
}

void LocalEngineCopy::End(bool copied, bool ok)
{
    m_state = State::Idle;
    emit Signal_CopyEnded(copied, ok);
    if (m_startAgain) {
        m_startAgain = false;
        Check(m_nextPaths);
        return;
    }
    // What waited goes on in the order it asked; should one start the copy
    // again, the rest wait for that one's end.
    while (!m_waiting.isEmpty() && !IsRunning()) {
        const Waiting entry = m_waiting.takeFirst();
        if (entry.context)
            entry.then();
    }
}

void LocalEngineCopy::WhenReady(QObject *context, std::function<void()> then)
{
    if (!IsRunning()) {
        then();
        return;
    }
    m_waiting.append(Waiting{context, std::move(then)});
}

#include "moc_LocalEngineCopy.cpp"
