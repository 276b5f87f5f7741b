#pragma once

// The GUI thread's watch (tools/gui-watch/, VOQ_GUI_WATCH_LIBRARY of the test
// programs that start a child with it) in a copy of this test program: the
// copy runs one child test, arms the watch on its own GUI thread at the
// moment the test means (ArmGuiWatchHere), and the parent reads back the
// file-system and /proc calls that thread made from then on.
#include "support/SlowDiskPreload.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <cstdio>

// One call the watch wrote down ("call <n> <time> <system call> <kind>\t<path>").
struct WatchedCall
{
    long number = 0;
    QString syscall;
    QString kind;
    QString path;
    QString second;  // a rename's or link's other path
};

struct WatchedCopyRun
{
    bool ended = false;
    int exitCode = -1;
    QString output;
    QList<WatchedCall> calls;
    bool refused = false;  // the kernel would not watch (the log says why)

    // A "result <key>=<value>" line of the copy.
    QString Value(const QString &key) const
    {
        const QRegularExpressionMatch match =
            QRegularExpression("^result " + QRegularExpression::escape(key) + "=(.*)$",
                               QRegularExpression::MultilineOption)
                .match(output);
        return match.hasMatch() ? match.captured(1) : QString();
    }
    // The calls made before the copy's mark (a "result <key>=<number>" line
    // of GuiWatchRecorded), whose path (or other path) starts with prefix.
    QList<WatchedCall> CallsUnder(const QString &prefix, const QString &beforeMark = QString()) const
    {
        const long end = beforeMark.isEmpty() ? -1 : Value(beforeMark).toLong();
        QList<WatchedCall> found;
        for (const WatchedCall &call : calls) {
            if (end >= 0 && call.number > end)
                continue;
            if (call.path.startsWith(prefix) || (!call.second.isEmpty() && call.second.startsWith(prefix)))
                found << call;
        }
        return found;
    }
    static QString Described(const QList<WatchedCall> &calls)
    {
        QStringList lines;
        for (const WatchedCall &call : calls)
            lines << QString("%1 %2 %3 %4").arg(call.number).arg(call.syscall, call.kind, call.path);
        return lines.join('\n');
    }
};

inline QString UnescapedWatchPath(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const QChar next = text[++i];
        out += next == 't' ? QChar('\t') : next == 'n' ? QChar('\n') : next;
    }
    return out;
}

inline QList<WatchedCall> ReadWatchLogs(const QString &logs, bool *refused = nullptr)
{
    QList<WatchedCall> calls;
    for (const QString &name : QDir(logs).entryList({"watch-*.log"}, QDir::Files)) {
        QFile log(QDir(logs).filePath(name));
        if (!log.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &raw : log.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.startsWith("refused ") && refused)
                *refused = true;
            if (!line.startsWith("call "))
                continue;
            const QStringList fields = line.split('\t');
            const QStringList head = fields.value(0).split(' ');
            WatchedCall call;
            call.number = head.value(1).toLong();
            call.syscall = head.value(3);
            call.kind = head.value(4);
            call.path = QDir::cleanPath(UnescapedWatchPath(fields.value(1)));
            if (fields.size() > 2)
                call.second = QDir::cleanPath(UnescapedWatchPath(fields.value(2)));
            calls << call;
        }
    }
    return calls;
}

// Runs the copy with the watch preloaded (childSwitch set to "1" and the
// variables of more), one child test (childFilter).
inline WatchedCopyRun RunCopyWatched(const char *childSwitch, const QString &childFilter,
                                     const QMap<QString, QString> &more = {}, int boundMs = 240000)
{
    WatchedCopyRun run;
    QTemporaryDir logs;
    if (!logs.isValid())
        return run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(childSwitch, "1");
    env.insert("LD_PRELOAD", SlowDiskPreload(QStringLiteral(VOQ_GUI_WATCH_LIBRARY)));
    env.insert("VOQ_GUI_WATCH_LOG", logs.path());
    for (auto it = more.constBegin(); it != more.constEnd(); ++it)
        env.insert(it.key(), it.value());
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + childFilter});
    if (!child.waitForStarted(30000))
        return run;
    run.ended = child.waitForFinished(boundMs);
    if (!run.ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.output = QString::fromUtf8(child.readAll());
    run.calls = ReadWatchLogs(logs.path(), &run.refused);
    return run;
}

// The copy's side: arms the watch on the calling thread; prints "result
// armed=<1|0>" (0: not loaded, or the kernel refused it).
inline bool ArmGuiWatchHere()
{
    auto arm = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "voq_gui_watch_arm"));
    const int armed = arm ? arm() : 0;
    std::printf("result armed=%d\n", armed);
    std::fflush(stdout);
    return armed == 1;
}

// The calls the watch has written so far, printed as "result <key>=<n>" so
// the parent counts only those before it (WatchedCopyRun::CallsUnder).
inline void MarkGuiWatch(const char *key)
{
    auto recorded = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "voq_gui_watch_recorded"));
    std::printf("result %s=%ld\n", key, recorded ? recorded() : -1L);
    std::fflush(stdout);
}

// ThreadSanitizer's runtime stands in front of every signal handler, and its
// own calls there would be the watch's.
#if defined(__SANITIZE_THREAD__)
#define SKIP_WATCH_UNDER_THREAD_SANITIZER() GTEST_SKIP() << "the watch's signal handler is not run behind ThreadSanitizer's"
#else
#define SKIP_WATCH_UNDER_THREAD_SANITIZER()
#endif
