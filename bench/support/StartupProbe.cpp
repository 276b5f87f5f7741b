// Loaded into a Qt Widgets program with LD_PRELOAD by the start-up benchmark.
// By default the program ends (exit code 0, "shown" and the window's class on
// standard output) at the end of the first paint of its first top-level
// window (of the class named by VOQ_PROBE_CLASS, when that is set and not
// empty): the window's own paint event starts the paint of the whole window,
// and the exit is queued behind it, so it runs once every widget of that paint
// was drawn and the picture handed to the platform. With VOQ_PROBE_AT:
//   - "application": as soon as the application object exists (what loading
//     the program and its libraries costs);
//   - "settled": 2 s after that first paint (the start-up work the program
//     leaves until after its first paint has run by then);
//   - "complete": at the end of the first paint after a widget of the class
//     named by VOQ_PROBE_COMPLETE (the login window's banner view, shown when
//     its page has loaded or failed) was shown.
// Every line also gives "syncs=<n>": the fsync and fdatasync calls the process
// made until then, "paint_ms=<n>": milliseconds from the application object
// to the end of the first paint, and the GUI thread's own waits for the disk
// until then: "gui_major_faults=<n>", the pages of code or data it read from
// the disk itself, and "gui_disk_wait_ms=<n>", its time waiting for the disk
// (the kernel's delay accounting, in steps of 10 ms; -1 when the kernel does
// not keep it: kernel.task_delayacct). The program itself carries no switch
// for this.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::atomic<int> g_syncs{0};
QElapsedTimer g_sinceApplication;
qint64 g_paintMs = -1;

template <typename Fn>
Fn Next(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// The GUI thread's (the process's first) major faults and its time waiting
// for the disk, from its line of /proc; -1 each when unknown.
void GuiThreadDiskWaits(long long *majorFaults, long long *waitMs)
{
    *majorFaults = -1;
    *waitMs = -1;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", int(getpid()));
    FILE *file = std::fopen(path, "r");
    if (!file)
        return;
    char line[2048] = {};
    const bool read = std::fgets(line, sizeof line, file) != nullptr;
    std::fclose(file);
    // The fields after the name (which may hold spaces), from field 3 on.
    const char *rest = read ? std::strrchr(line, ')') : nullptr;
    if (!rest)
        return;
    long long field[64] = {};
    int count = 0;
    for (const char *at = rest + 2; *at && count < 64; ++count) {
        field[count] = std::strtoll(at, nullptr, 10);
        at = std::strchr(at, ' ');
        if (!at)
            break;
        ++at;
    }
    // Field 12: majflt; field 42: delayacct_blkio_ticks.
    if (count > 9)
        *majorFaults = field[12 - 3];
    FILE *accounting = std::fopen("/proc/sys/kernel/task_delayacct", "r");
    int on = 0;
    if (accounting) {
        if (std::fscanf(accounting, "%d", &on) != 1)
            on = 0;
        std::fclose(accounting);
    }
    if (on && count > 39)
        *waitMs = field[42 - 3] * 1000 / sysconf(_SC_CLK_TCK);
}

void End(const std::string &what)
{
    long long majorFaults = -1, waitMs = -1;
    GuiThreadDiskWaits(&majorFaults, &waitMs);
    std::printf("shown %s syncs=%d gui_major_faults=%lld gui_disk_wait_ms=%lld paint_ms=%lld\n", what.c_str(),
                g_syncs.load(), majorFaults, waitMs, (long long)g_paintMs);
    std::fflush(stdout);
    _exit(0);
}

bool ProbeAt(const char *where)
{
    const char *at = std::getenv("VOQ_PROBE_AT");
    return at && std::strcmp(at, where) == 0;
}

class PaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!m_done && event->type() == QEvent::Paint && widget->isWindow()) {
            const char *wanted = std::getenv("VOQ_PROBE_CLASS");
            const std::string shown = watched->metaObject()->className();
            if (!wanted || !*wanted || shown == wanted) {
                m_done = true;
                m_shown = shown;
                // Queued behind the paint: it ends when the paint is over,
                // before anything the paint itself queued.
                QTimer::singleShot(0, this, [this] {
                    g_paintMs = g_sinceApplication.elapsed();
                    if (ProbeAt("settled"))
                        QTimer::singleShot(2000, this, [this] { End(m_shown); });
                    else if (!ProbeAt("complete"))
                        End(m_shown);
                });
            }
        }
        if (!ProbeAt("complete"))
            return false;
        const char *complete = std::getenv("VOQ_PROBE_COMPLETE");
        if (event->type() == QEvent::Show && complete && watched->metaObject()->className() == std::string(complete))
            m_completeShown = true;
        if (m_completeShown && !m_ending && event->type() == QEvent::Paint) {
            m_ending = true;
            QTimer::singleShot(0, this, [this] { End(m_shown + " complete_ms=" + std::to_string(g_sinceApplication.elapsed())); });
        }
        return false;
    }

private:
    bool m_done = false;
    bool m_completeShown = false;
    bool m_ending = false;
    std::string m_shown;
};

void InstallProbe()
{
    g_sinceApplication.start();
    if (ProbeAt("application"))
        End(std::string());
    QCoreApplication *app = QCoreApplication::instance();
    if (app)
        app->installEventFilter(new PaintProbe(app));
}

__attribute__((constructor)) void RegisterProbe()
{
    qAddPreRoutine(InstallProbe);
}

} // namespace

// Counted, then passed on to the C library.
extern "C" int fsync(int fd)
{
    ++g_syncs;
    static const auto real = Next<int (*)(int)>("fsync");
    return real ? real(fd) : -1;
}

extern "C" int fdatasync(int fd)
{
    ++g_syncs;
    static const auto real = Next<int (*)(int)>("fdatasync");
    return real ? real(fd) : -1;
}
