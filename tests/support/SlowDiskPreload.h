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
