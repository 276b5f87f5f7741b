#include "app/startup/StartupWarmUp.h"

#include "app/startup/OpenGLDriver.h"

#include <QDBusConnection>
#include <QFontDatabase>
#include <QIcon>
#include <QGuiApplication>
#include <QLayout>
#include <QSqlDatabase>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace {

// The warm-up main() holds, while it lives (set and read on the GUI thread).
StartupWarmUp *g_running = nullptr;

// A thread running the work; none when no thread can be had (whoever needs
// the work then does it, as without a worker). Nothing thrown leaves it.
std::thread StartWorker(std::function<void()> work)
{
    try {
        return std::thread([work = std::move(work)] {
            try {
                work();
            } catch (...) {
            }
        });
    } catch (const std::exception &) {
        return std::thread();
    }
}

void Join(std::thread &thread)
{
    if (thread.joinable())
        thread.join();
}

// Loads Qt's SQLite driver plug-in (kept loaded once loaded) through a
// connection of the warm-up's own, never opened.
void LoadSqlDriver()
{
    const QString name = QStringLiteral("voq-startup-warm-up");
    {
        const QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    }
    QSqlDatabase::removeDatabase(name);
}

// What showing the window does before its first paint, but for its
// creation: polish and layout, and each widget's size, which lays out the
// texts and so loads their fonts.
void PrepareToShow(QWidget *window)
{
    window->ensurePolished();
    if (QLayout *layout = window->layout())
        layout->activate();
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        widget->ensurePolished();
        (void)widget->sizeHint();
    }
}

} // namespace

StartupWarmUp::StartupWarmUp()
{
    // Built by its first use: a QFontDatabase builds it.
    m_fonts = StartWorker([] { QFontDatabase database; });
    // Other platforms do not ask for the bus before the first paint.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        m_sessionBus = StartWorker([] { QDBusConnection::sessionBus(); });
    if (!g_running)
        g_running = this;
}

StartupWarmUp::~StartupWarmUp()
{
    if (g_running == this)
        g_running = nullptr;
    Join(m_openGL);
    Join(m_sessionBus);
    Join(m_fonts);
}

void StartupWarmUp::WaitForFonts()
{
    Join(m_fonts);
}

void StartupWarmUp::StartOpenGL()
{
    if (m_openGL.joinable())
        return;
    int screen = 0;
    void *display = OpenGLDriver::WindowDisplay(&screen);
    if (!display)
        return;
    // Before the driver's load takes the dynamic loader: the store's file
    // check would wait for all of it.
    LoadSqlDriver();
    m_openGL = StartWorker([display, screen] { OpenGLDriver::Load(display, screen); });
}

void StartupWarmUp::FindIconEngines()
{
    // A name with a picture's suffix that names nothing: the suffix has Qt
    // ask its icon engines' loader, and the engine finds no file to read.
    (void)QIcon(QStringLiteral(":/voq-no-such-picture.png"));
}

void StartupWarmUp::BeforeFirstWindow(QWidget *window)
{
    if (!g_running)
        return;
    g_running->WaitForFonts();
    if (!g_running->m_openGL.joinable())
        return;
    if (window)
        PrepareToShow(window);
    Join(g_running->m_openGL);
}
