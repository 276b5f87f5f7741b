#include "drivers/AllDataDriverManager.h"

#include "app/FileLogger.h"
#include "data/session/CommonDataDriver.h"

#include <QMutexLocker>
#include <QTimerEvent>

namespace {

const char kSleepKey[] = "sleep";
const int kPushMessagesResetTicks = 3600;
const int kPeriodicResetTicks = 120;

} // namespace

AllDataDriverManager::AllDataDriverManager()
    : m_operations(new Operations())
{
}

// The program never destroys the queue; the timer goes with the object, and
// the drivers are not asked to stop, as they may already be gone.
AllDataDriverManager::~AllDataDriverManager() = default;

void AllDataDriverManager::SetOperations(std::unique_ptr<Operations> operations)
{
    m_operations = operations ? std::move(operations) : std::unique_ptr<Operations>(new Operations());
}

void AllDataDriverManager::StartTaskTimer()
{
    // Each login calls this; a second timer would run a task on every tick of
    // its own and outlive the logout that kills only the last id.
    if (m_timerId != 0)
        killTimer(m_timerId);
    m_timerId = startTimer(TickIntervalMs);
}

void AllDataDriverManager::Stop()
{
    StopDrivers();
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void AllDataDriverManager::timerEvent(QTimerEvent *)
{
    RunNextTask();
}

void AllDataDriverManager::slot_data_refresh_request_from_ui(int _ui_code, bool _is_first)
{
    QMutexLocker guard(&m_queueMutex);
    if (m_queue.contains(_ui_code))
        return;
    if (_is_first)
        m_queue.prepend(_ui_code);
    else
        m_queue.append(_ui_code);
}

void AllDataDriverManager::slot_setRequestArgs(int _ui_code, QMap<QString, QString> _qmap_args)
{
    QMutexLocker guard(&m_argsMutex);
    m_args.insert(_ui_code, _qmap_args);
}

void AllDataDriverManager::TaskArg(int code, const QString &key, QString *value, bool read)
{
    if (!value)
        return;
    QMutexLocker guard(&m_argsMutex);
    auto it = m_args.find(code);
    if (it == m_args.end())
        return;
    if (read)
        *value = it->value(key);
    else
        it->insert(key, *value);
}

void AllDataDriverManager::TakeTaskArgs(int code, StringMap *out)
{
    if (!out)
        return;
    QMutexLocker guard(&m_argsMutex);
    auto it = m_args.find(code);
    if (it == m_args.end())
        return;
    *out = *it;
    m_args.erase(it);
}

QList<int> AllDataDriverManager::QueuedCodes() const
{
    QMutexLocker guard(&m_queueMutex);
    return m_queue;
}

void AllDataDriverManager::RunNextTask()
{
    int code = 0;
    {
        QMutexLocker guard(&m_queueMutex);
        if (m_queue.isEmpty())
            return;
        code = m_queue.takeFirst();
    }
    if (code <= 0)
        return;
    if (!RunTask(code))
        return;
    LogDebug(QString::fromUtf8("开始处理-处理OK-要求UI刷新:") + QString::number(code));
    emit signal_data_refreshed_answer_to_ui(code);
}

bool AllDataDriverManager::IsDue(int code)
{
    QString sleep;
    TaskArg(code, kSleepKey, &sleep, true);
    if (sleep.isEmpty())
        return false;  // posted without a countdown: dropped
    const int ticks = sleep.toInt();
    if (ticks <= 0)
        return true;
    QString next = QString::number(ticks - 1);
    TaskArg(code, kSleepKey, &next, false);
    slot_data_refresh_request_from_ui(code, false);
    return false;
}

void AllDataDriverManager::Requeue(int code, int resetTicks)
{
    QString next = QString::number(resetTicks);
    TaskArg(code, kSleepKey, &next, false);
    slot_data_refresh_request_from_ui(code, false);
}

bool AllDataDriverManager::RunTask(int code)
{
    Operations &ops = *m_operations;
    // Periodic codes (300, 801, 802) are queued again only after their
    // operation has returned, so one never runs inside itself.

    switch (code) {
    case TaskRemoteLog: {
        QString text;
        TaskArg(code, "log", &text, true);
        if (!text.isEmpty())
            ops.UploadRemoteLog(text);
        return false;
    }
    case TaskPushMessages: {
        if (!IsDue(code))
            return false;
        const bool result = ops.GetPushMessages();
        Requeue(code, kPushMessagesResetTicks);
        return result;
    }
    case TaskSceneDownloadRecord:
    case TaskMapsDownloadRecord: {
        QString id;
        QString flag;
        TaskArg(code, "id", &id, true);
        TaskArg(code, "flag", &flag, true);
        if (id.isEmpty() || flag.isEmpty())
            return false;
        return code == TaskSceneDownloadRecord ? ops.SceneDownloadRecord(id, flag)
                                               : ops.MapsDownloadRecord(id, flag);
    }
    case TaskHotNews:
    case TaskRollMessages: {
        if (!IsDue(code))
            return false;
        return code == TaskHotNews ? ops.GetHotNews() : ops.GetRollMessages();
    }
    case TaskMyModelCategories:
        return ops.RefreshMyModelClassify();
    case TaskOnlineCount: {
        if (!IsDue(code))
            return false;
        const bool result = ops.GetOnlineUsers();
        Requeue(code, kPeriodicResetTicks);
        return result;
    }
    case TaskKickedCheck: {
        if (!IsDue(code))
            return false;
        // The login-date report answers false in every case; the task is
        // answered only when the check was answered and reports a kick-out.
        ops.UpdateLoginDate();
        const bool result = ops.CheckKickout() && ops.IsKickedOut();
        Requeue(code, kPeriodicResetTicks);
        return result;
    }
    case TaskBonusPoints:
        LogDebug(QString::fromUtf8("开始处理-刷新 积分"));
        ops.GetBonusPoints();
        return false;
    case TaskProjectFromSkPlugin: {
        LogDebug(QString::fromUtf8("开始处理-创建 我的项目"));
        QString path;
        TaskArg(code, "main_skp_path", &path, true);
        if (path.isEmpty())
            return false;
        return ops.CreateMyProjectFromSkPlugin(path);
    }
    default:
        // Not a task of ours: taken off the queue and dropped.
        return false;
    }
}

#include "moc_AllDataDriverManager.cpp"
