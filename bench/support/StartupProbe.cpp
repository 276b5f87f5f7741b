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
//     leaves until after its first paint has run by then).
// Every line also gives "syncs=<n>": the fsync and fdatasync calls the process
// made until then. The program itself carries no switch for this.

#include <QCoreApplication>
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

template <typename Fn>
Fn Next(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void End(const std::string &what)
{
    std::printf("shown %s syncs=%d\n", what.c_str(), g_syncs.load());
    std::fflush(stdout);
    _exit(0);
}

class PaintProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_done && event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            const char *wanted = std::getenv("VOQ_PROBE_CLASS");
            const std::string shown = watched->metaObject()->className();
            if (!wanted || !*wanted || shown == wanted) {
                m_done = true;
                const char *at = std::getenv("VOQ_PROBE_AT");
                const int delayMs = at && std::strcmp(at, "settled") == 0 ? 2000 : 0;
                QTimer::singleShot(delayMs, this, [shown] { End(shown); });
            }
        }
        return false;
    }

private:
    bool m_done = false;
};

void InstallProbe()
{
    const char *at = std::getenv("VOQ_PROBE_AT");
    if (at && std::strcmp(at, "application") == 0)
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
