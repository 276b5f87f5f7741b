// Loaded into a Qt Widgets program with LD_PRELOAD by the start-up benchmark:
// the program ends (exit code 0, "shown" and the window's class on standard
// output) the moment its first top-level window is shown (of the class named
// by VOQ_PROBE_CLASS, when that is set and not empty), or,
// with VOQ_PROBE_AT=application, as soon as its application object exists
// (what loading the program and its libraries costs). The program itself
// carries no switch for this.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

class ShowProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->isWindow()) {
            const char *wanted = std::getenv("VOQ_PROBE_CLASS");
            const char *shown = watched->metaObject()->className();
            if (!wanted || !*wanted || std::strcmp(shown, wanted) == 0) {
                std::printf("shown %s\n", shown);
                std::fflush(stdout);
                _exit(0);
            }
        }
        return false;
    }
};

void InstallProbe()
{
    const char *at = std::getenv("VOQ_PROBE_AT");
    if (at && std::strcmp(at, "application") == 0) {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        _exit(0);
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (app)
        app->installEventFilter(new ShowProbe(app));
}

__attribute__((constructor)) void RegisterProbe()
{
    qAddPreRoutine(InstallProbe);
}

} // namespace
