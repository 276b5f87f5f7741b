#include "tests/engine/FolderMakesSeen.h"

#include <QFile>

#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<bool> g_armed{false};
std::mutex g_lock;
pthread_t g_armingThread;
QByteArray g_under;
FolderMakesSeen::Seen g_seen;

void Record(const char *path)
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_armed.load() || !path || !QByteArray(path).startsWith(g_under))
        return;
    const QString made = QFile::decodeName(path);
    if (pthread_equal(pthread_self(), g_armingThread))
        g_seen.onArmingThread << made;
    else
        g_seen.elsewhere << made;
}

} // namespace

extern "C" int mkdir(const char *path, mode_t mode)
{
    using Real = int (*)(const char *, mode_t);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "mkdir"));
    const int result = real(path, mode);
    if (g_armed.load() && result == 0)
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
    g_armed = true;
}

Seen Disarm()
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_armed = false;
    return g_seen;
}

} // namespace FolderMakesSeen
