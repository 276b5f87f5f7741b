#include "widgets/kit/web/WebEngine.h"

#include "app/FileLogger.h"
#include "widgets/kit/web/WebEngineFace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QList>
#include <QOpenGLContext>
#include <QPair>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <exception>
#include <thread>

QT_BEGIN_NAMESPACE
// Qt's own setter of the context that every context asking to share shares with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

WebEngineFace *g_face = nullptr;
bool g_tried = false;
QString g_error;

// The one log line of an engine that is not there.
void Refuse(const QString &why)
{
    g_error = why;
    LogWarn(QStringLiteral("web engine not loaded: %1").arg(why));
}

// The preload's worker (never destroyed: a thread object still joinable when
// the process ends would end it), and who waits for its end (GUI thread only).
std::thread *g_preload = nullptr;
std::atomic<bool> g_preloading{false};
bool g_preloadStarted = false;
QList<QPair<QPointer<QObject>, std::function<void()>>> g_waiting;

void JoinPreload()
{
    if (g_preload && g_preload->joinable())
        g_preload->join();
}

// The OpenGL context the engine's page contexts share with, made once, here
// rather than with the application object: making the first context loads
// and starts the OpenGL driver, which the first window's paint need not wait
// for. Made on the thread that calls (the preload's worker, or the GUI thread
// when a view comes first) and handed to the GUI thread; where no context can
// be made it stays invalid, and the start check refuses the engine unless its
// pages draw in software. Nothing on the GUI thread reads the shared context
// before the preload has ended: the views wait for it.
void MakeShareContext()
{
    static std::atomic<bool> made{false};
    if (made.exchange(true) || QOpenGLContext::globalShareContext())
        return;
    QCoreApplication *app = QCoreApplication::instance();
    auto *context = new QOpenGLContext;
    context->create();
    if (app && context->thread() != app->thread())
        context->moveToThread(app->thread());
    qt_gl_set_global_share_context(context);
}

void RunWaiting()
{
    JoinPreload();
    const auto waiting = g_waiting;
    g_waiting.clear();
    for (const auto &w : waiting) {
        if (w.first)
            w.second();
    }
}

} // namespace

WebEngineFace *WebEngine::Face()
{
    if (!g_face && !g_tried) {
        // A preload under way makes the shared context and maps the library.
        JoinPreload();
        MakeShareContext();
        StartWith(WebEngineStartCheck::Gather(), LibraryPath());
    }
    return g_face;
}

WebEngineFace *WebEngine::StartWith(const WebEngineStartCheck::Facts &facts, const QString &path)
{
    g_tried = true;
    g_face = nullptr;
    const QString refusal = WebEngineStartCheck::Refusal(facts);
    if (!refusal.isEmpty()) {
        Refuse(refusal);
        return nullptr;
    }
    return LoadFrom(path);
}

WebEngineFace *WebEngine::Loaded()
{
    return g_face;
}

QString WebEngine::Error()
{
    return g_error;
}

void WebEngine::Provide(WebEngineFace *face)
{
    g_face = face;
    g_tried = true;
    g_error.clear();
}

QString WebEngine::LibraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libvoq_webengine.so");
}

WebEngineFace *WebEngine::LoadFrom(const QString &path)
{
    g_tried = true;
    // The library stays loaded to the process's end: its pages and profiles
    // live as long as the application.
    if (!QFileInfo(path).isFile()) {
        // QLibrary would name the last variant of the name it tried instead.
        Refuse(QStringLiteral("%1: no such file").arg(path));
        return nullptr;
    }
    QLibrary library(path);
    auto *entry = reinterpret_cast<WebEngineFaceEntry *>(library.resolve("voq_webengine_face"));
    if (!entry) {
        Refuse(library.errorString());
        return nullptr;
    }
    g_face = entry();
    g_error.clear();
    return g_face;
}

void WebEngine::Preload()
{
    if (g_preloadStarted || g_face || g_tried)
        return;
    g_preloadStarted = true;
    // An engine that would be refused is not loaded at all: the first view
    // names why. Whether OpenGL can draw its pages is known once the worker
    // has made the shared context.
    WebEngineStartCheck::Facts facts = WebEngineStartCheck::Gather();
    facts.openGlContext = true;
    if (!WebEngineStartCheck::Refusal(facts).isEmpty())
        return;
    PreloadFrom(LibraryPath(), true);
}

void WebEngine::PreloadFrom(const QString &path, bool withContext)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_preloading || !QFileInfo(path).isFile())
        return;  // a missing file: the first view names it
    JoinPreload();
    delete g_preload;
    g_preload = nullptr;
    g_preloading = true;
    // Finished before the application object goes: a load still running
    // while the process ends would bind into libraries being unloaded.
    static bool joinedAtQuit = false;
    if (!joinedAtQuit)
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &WebEngine::FinishPreload);
    joinedAtQuit = true;
    try {
        const bool software = withContext && WebEngineStartCheck::SoftwareRenderer(WebEngineStartCheck::Gather());
        g_preload = new std::thread([path, app, withContext, software] {
            // The shared context first: the engine's libraries look for it
            // as they load.
            bool drawable = true;
            if (withContext) {
                MakeShareContext();
                const QOpenGLContext *shared = QOpenGLContext::globalShareContext();
                drawable = software || (shared && shared->isValid());
            }
            // The same file and hints as LoadFrom: its load then finds the
            // library loaded and only resolves the entry.
            QLibrary library(path);
            if (drawable)
                library.load();
            g_preloading = false;
            QMetaObject::invokeMethod(app, &RunWaiting, Qt::QueuedConnection);
        });
    } catch (const std::exception &) {
        g_preloading = false;
    }
}

void WebEngine::WhenPreloaded(QObject *context, std::function<void()> done)
{
    if (!g_preloading) {
        JoinPreload();
        done();
        return;
    }
    g_waiting.append({QPointer<QObject>(context), std::move(done)});
}

void WebEngine::FinishPreload()
{
    JoinPreload();
    g_preloading = false;
}
