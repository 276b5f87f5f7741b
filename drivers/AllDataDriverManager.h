#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/StringMap.h"

#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

class CommonDataDriver;

// Brings the first data drivers into being at start-up, and while a user is
// signed in works off the program's background tasks: a queue of task codes,
// each with its own argument map, one code per tick of a 500 ms timer on the
// GUI thread. Periodic tasks count their ticks down under the argument "sleep"
// and queue themselves again; a task that reports success is answered to the
// UI hub with its code.
//
// Task codes: 100 remote log, 300 push messages, 301 scene download report,
// 302 texture download report, 500 hot news, 501 rolling messages, 800 the
// user's model categories, 801 online count, 802 login-date report and
// kick-out check, 803 points balance, 900 project from the SketchUp plug-in.
class AllDataDriverManager : public QObject, public MMSCMibSingleton<AllDataDriverManager>
{
    Q_OBJECT

public:
    enum TaskCode {
        TaskRemoteLog = 100,
        TaskPushMessages = 300,
        TaskSceneDownloadRecord = 301,
        TaskMapsDownloadRecord = 302,
        TaskHotNews = 500,
        TaskRollMessages = 501,
        TaskMyModelCategories = 800,
        TaskOnlineCount = 801,
        TaskKickedCheck = 802,
        TaskBonusPoints = 803,
        TaskProjectFromSkPlugin = 900,
    };
    enum { TickIntervalMs = 500 };

    // The operations the tasks run. The default set calls the drivers; tests
    // put in their own to watch the queue without a server.
    class Operations
    {
    public:
        virtual ~Operations() = default;
        virtual bool UploadRemoteLog(const QString &text);
        virtual bool GetPushMessages();
        virtual bool SceneDownloadRecord(const QString &id, const QString &flag);
        virtual bool MapsDownloadRecord(const QString &id, const QString &flag);
        virtual bool GetHotNews();
        virtual bool GetRollMessages();
        virtual bool RefreshMyModelClassify();
        virtual bool GetOnlineUsers();
        virtual bool UpdateLoginDate();
        virtual bool CheckKickout();
        virtual bool IsKickedOut();
        virtual bool GetBonusPoints();
        virtual bool CreateMyProjectFromSkPlugin(const QString &mainSkpPath);
    };

    AllDataDriverManager();
    ~AllDataDriverManager() override;

    // Start-up of the drivers: the client identity, then the first drivers in
    // their fixed order. Called once by the UI hub's initialisation. The
    // catalogue driver is not among them: see StartCatalogueDriver.
    void Init();
    // Makes the catalogue driver (its picture and file downloaders with their
    // worker threads and the picture janitor) on the GUI thread, so no worker
    // thread makes it first. Start-up calls it after the first window's
    // paint, and the first sign-in attempt before its loads; a later call
    // does nothing.
    void StartCatalogueDriver();

    // Starts the 500 ms task timer. Called after every successful login; a
    // timer that is still running is replaced, so only one ever runs.
    void StartTaskTimer();
    // Stops the drivers and the task timer. Called at logout.
    void Stop();
    void StopDrivers();
    void ResumeDrivers();

    // Reads (read true) or writes the text of one argument of a code's map;
    // without a map a read leaves value as it was and a write is dropped.
    void TaskArg(int code, const QString &key, QString *value, bool read);
    // Moves a code's argument map into out.
    void TakeTaskArgs(int code, StringMap *out);

    // One tick: takes the first code off the queue and runs it.
    void RunNextTask();

    // Codes waiting, first to run first.
    QList<int> QueuedCodes() const;
    // Id of the running task timer, 0 when none runs.
    int TimerId() const { return m_timerId; }

    // Replaces the operations the tasks run (null restores the drivers').
    void SetOperations(std::unique_ptr<Operations> operations);

signals:
    void signal_data_refreshed_answer_to_ui(int _ui_code);

public slots:
    void slot_data_refresh_request_from_ui(int _ui_code, bool _is_first);
    void slot_setRequestArgs(int _ui_code, QMap<QString, QString> _qmap_args);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    // Runs the task of a code; true when it is to be answered.
    bool RunTask(int code);
    // The countdown under "sleep" of a periodic or delayed code: true when
    // the operation is due now; otherwise the count goes down by one and the
    // code is queued again (a code without a count is dropped).
    bool IsDue(int code);
    // Stores the periodic code's new count and queues it again at the end.
    void Requeue(int code, int resetTicks);

    int m_timerId = 0;
    QList<int> m_queue;
    mutable QMutex m_queueMutex;
    QMap<int, StringMap> m_args;
    QMutex m_argsMutex;
    std::unique_ptr<Operations> m_operations;
    // The client identity made by Init; the UI hub finds it by its UI id.
    std::unique_ptr<CommonDataDriver> m_identity;
};
