#pragma once

// The LD_PRELOAD value that loads the slow disk (bench/support/SlowDisk.c,
// VOQ_SLOW_DISK_LIBRARY of the test programs that start a child with it)
// into a child program of this build.
#include <QFileInfo>
#include <QString>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" void __asan_init();
#endif

inline QString SlowDiskPreload(const QString &library)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's runtime must be the first library of a program
    // (a preloaded one comes before the program's own): the child gets the
    // runtime this program runs with first, unless it is built into the
    // program itself.
    Dl_info runtime{};
    if (dladdr(reinterpret_cast<void *>(&__asan_init), &runtime) != 0 && runtime.dli_fname) {
        const QString file = QFileInfo(QString::fromLocal8Bit(runtime.dli_fname)).canonicalFilePath();
        if (!file.isEmpty() && file != QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath())
            return file + QLatin1Char(':') + library;
    }
#endif
    return library;
}

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

// A copy of this test program, run with one child test (childFilter) on a
// disk whose every call of the kinds named (VOQ_SLOW_DISK_CALLS; the
// metadata calls stat, access, mkdir and readlink unless said) below folder
// waits delayMs milliseconds once the copy lets the slow disk start
// (VOQ_SLOW_DISK_HELD), and below alsoUnder (colon separated; "/proc", say)
// when given. The copy's temporary files lie below folder too. It prints its
// findings as "result <key>=<value>" lines, read back by Value.
struct SlowDiskCopyRun
{
    bool ended = false;
    int exitCode = -1;
    QString output;

    QString Value(const QString &key) const
    {
        const QRegularExpressionMatch match =
            QRegularExpression("^result " + key + "=(.*)$", QRegularExpression::MultilineOption).match(output);
        return match.hasMatch() ? match.captured(1) : QString();
    }
};

inline SlowDiskCopyRun RunCopyOnSlowDisk(const QString &library, const QString &folder, const char *childSwitch,
                                         const QString &childFilter,
                                         const QString &calls = QStringLiteral("stat,access,mkdir,readlink"),
                                         int delayMs = 3, const QString &alsoUnder = QString())
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(childSwitch, "1");
    env.insert("TMPDIR", folder);
    env.insert("LD_PRELOAD", SlowDiskPreload(library));
    env.insert("VOQ_SLOW_DISK_HELD", "1");
    env.insert("VOQ_SLOW_DISK_CALLS", calls);
    env.insert("VOQ_SLOW_DISK_MS", QString::number(delayMs));
    env.insert("VOQ_SLOW_DISK_UNDER", alsoUnder.isEmpty() ? folder : folder + QLatin1Char(':') + alsoUnder);
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + childFilter});
    SlowDiskCopyRun run;
    if (!child.waitForStarted(30000))
        return run;
    run.ended = child.waitForFinished(180000);
    run.exitCode = child.exitCode();
    run.output = QString::fromUtf8(child.readAll());
    return run;
}

#include <QDir>
#include <QList>

#include <dlfcn.h>

#include <cstdio>

// The slow disk's own controls, found in the process it is preloaded into
// (the copy's side of RunCopyOnSlowDisk): let it loose (hold(0)) or hold it,
// count the calls it delayed by kind, and read back the calls it recorded.
struct SlowDiskControls
{
    void (*hold)(int) = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "voq_slow_disk_hold"));
    long (*delayed)(int, int) = reinterpret_cast<long (*)(int, int)>(dlsym(RTLD_DEFAULT, "voq_slow_disk_delayed"));
    long (*recorded)() = reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "voq_slow_disk_recorded"));
    int (*record)(long, int *, double *, char *, int, void **, int) =
        reinterpret_cast<int (*)(long, int *, double *, char *, int, void **, int)>(
            dlsym(RTLD_DEFAULT, "voq_slow_disk_record"));
    void (*clear)() = reinterpret_cast<void (*)()>(dlsym(RTLD_DEFAULT, "voq_slow_disk_clear_records"));

    bool Loaded() const { return hold && delayed && recorded && record && clear; }

    struct Call
    {
        long index = 0;  // its place among the recorded calls
        int kind = 0;
        QString path;   // cleaned
        QString chain;  // its callers as addresses in their objects (addr2line reads them)
    };
    // The calls recorded before the end'th (all of them when end < 0), with
    // up to `frames` callers each.
    QList<Call> Calls(long end = -1, int frames = 0) const
    {
        QList<Call> calls;
        const long count = end < 0 ? recorded() : end;
        for (long i = 0; i < count; ++i) {
            Call call;
            call.index = i;
            double at = 0;
            char path[1024];
            void *callers[32];
            const int depth = record(i, &call.kind, &at, path, int(sizeof path), callers, qMin(frames, 32));
            if (depth < 0)
                continue;
            call.path = QDir::cleanPath(QString::fromLocal8Bit(path));
            QStringList chain;
            for (int f = 0; f < depth; ++f) {
                Dl_info info;
                if (dladdr(callers[f], &info) && info.dli_fname)
                    chain << QString("%1+0x%2")
                                 .arg(QFileInfo(info.dli_fname).fileName())
                                 .arg(quintptr(callers[f]) - quintptr(info.dli_fbase) - 1, 0, 16);
            }
            call.chain = chain.join(' ');
            calls << call;
        }
        return calls;
    }
};

// One finding of the copy, as SlowDiskCopyRun::Value reads it back.
inline void PrintSlowDiskResult(const char *key, const QString &value)
{
    std::printf("result %s=%s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}
