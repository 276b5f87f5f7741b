#include "tests/engine/FolderMakesSeen.h"

#include <QFile>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>

#include <mutex>

namespace {

// Read and written through the atomic builtins (mkdir below takes no call).
bool g_armed = false;
std::mutex g_lock;
pthread_t g_armingThread;
QByteArray g_under;
FolderMakesSeen::Seen g_seen;

void Record(const char *path)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!__atomic_load_n(&g_armed, __ATOMIC_ACQUIRE) || !path || !QByteArray(path).startsWith(g_under))
        return;
    const QString made = QFile::decodeName(path);
    if (pthread_equal(pthread_self(), g_armingThread))
        g_seen.onArmingThread << made;
    else
        g_seen.elsewhere << made;
}

// The system's own mkdir, found at the first call.
using RealMkdir = int (*)(const char *, mode_t);
RealMkdir g_realMkdir = nullptr;

} // namespace

// Not instrumented, and with no call the thread sanitizer intercepts before a
// folder is made: its own start makes its report folder through this, before
// its runtime can take an instrumented call.
extern "C" __attribute__((no_sanitize_thread)) int mkdir(const char *path, mode_t mode)
{
    RealMkdir real = __atomic_load_n(&g_realMkdir, __ATOMIC_ACQUIRE);
    if (!real) {
        real = reinterpret_cast<RealMkdir>(dlsym(RTLD_NEXT, "mkdir"));
        __atomic_store_n(&g_realMkdir, real, __ATOMIC_RELEASE);
    }
    const int result = real(path, mode);
    if (result == 0 && __atomic_load_n(&g_armed, __ATOMIC_ACQUIRE))
        Record(path);
    return result;
}

namespace FolderMakesSeen {

void Arm(const QString &under)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_under = QFile::encodeName(under);
    g_armingThread = pthread_self();
    g_seen = Seen();
    __atomic_store_n(&g_armed, true, __ATOMIC_RELEASE);
}

Seen Disarm()
{
    std::lock_guard<std::mutex> guard(g_lock);
    __atomic_store_n(&g_armed, false, __ATOMIC_RELEASE);
    return g_seen;
}

} // namespace FolderMakesSeen
