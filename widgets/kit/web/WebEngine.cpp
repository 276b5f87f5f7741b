#include "widgets/kit/web/WebEngine.h"

#include "app/FileLogger.h"
#include "widgets/kit/web/WebEngineFace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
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
// From a preload's start to its answer's arrival on the GUI thread.
bool g_loadPending = false;
QList<QPair<QPointer<QObject>, std::function<void()>>> g_waiting;

// What the worker found of a library: its entry, resolved there, or why it
// could not be loaded. Written by the worker, taken by the GUI thread once
// the worker has ended.
struct LoadAnswer
{
    QString path;
    bool answered = false;  // false: not looked at (no OpenGL to draw with)
    WebEngineFaceEntry *entry = nullptr;
    QString error;
};
QMutex g_answerLock;
LoadAnswer g_answer;          // the worker's, under g_answerLock
QList<LoadAnswer> g_answers;  // taken, GUI thread only

void JoinPreload()
{
    if (g_preload && g_preload->joinable())
        g_preload->join();
}

// The worker's answer, kept where LoadFrom finds it (GUI thread).
void TakeAnswer()
{
    QMutexLocker guard(&g_answerLock);
    if (g_answer.answered)
        g_answers.append(g_answer);
    g_answer = LoadAnswer();
}

const LoadAnswer *AnswerFor(const QString &path)
{
    for (const LoadAnswer &answer : qAsConst(g_answers)) {
        if (answer.path == path)
            return &answer;
    }
    return nullptr;
}

// Looks at the library and loads it: the dynamic loader maps and binds it
// and the engine's libraries it needs. A worker's call.
LoadAnswer LoadLibrary(const QString &path)
{
    LoadAnswer answer;
    answer.path = path;
    answer.answered = true;
    if (!QFileInfo(path).isFile()) {
        // QLibrary would name the last variant of the name it tried instead.
        answer.error = QStringLiteral("%1: no such file").arg(path);
        return answer;
    }
    // The library stays loaded to the process's end: its pages and profiles
    // live as long as the application.
    QLibrary library(path);
    answer.entry = reinterpret_cast<WebEngineFaceEntry *>(library.resolve("voq_webengine_face"));
    if (!answer.entry)
        answer.error = library.errorString();
    return answer;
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
    TakeAnswer();
    g_loadPending = false;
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
        // A preload under way makes the shared context and maps the library
        // (the views made once it has answered, WhenLoaded, never wait here).
        JoinPreload();
        TakeAnswer();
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
    // Loaded ahead on a worker: its answer is taken as it stands, and
    // nothing here looks at the disk or waits for the dynamic loader.
    const LoadAnswer *ahead = AnswerFor(path);
    const LoadAnswer now = ahead ? LoadAnswer() : LoadLibrary(path);
    const LoadAnswer &answer = ahead ? *ahead : now;
    if (!answer.entry) {
        Refuse(answer.error);
        return nullptr;
    }
    g_face = answer.entry();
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
    if (!app || g_preloading || g_loadPending)
        return;
    JoinPreload();
    TakeAnswer();
    delete g_preload;
    g_preload = nullptr;
    g_preloading = true;
    g_loadPending = true;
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
            // The library looked at, loaded and its entry resolved here; a
            // missing one is named by the first view. Without OpenGL to draw
            // with the start check refuses the engine: nothing is loaded.
            if (drawable) {
                const LoadAnswer answer = LoadLibrary(path);
                QMutexLocker guard(&g_answerLock);
                g_answer = answer;
            }
            g_preloading = false;
            QMetaObject::invokeMethod(app, &RunWaiting, Qt::QueuedConnection);
        });
    } catch (const std::exception &) {
        g_preloading = false;
        g_loadPending = false;
    }
}

void WebEngine::WhenPreloaded(QObject *context, std::function<void()> done)
{
    if (!g_loadPending) {
        done();
        return;
    }
    g_waiting.append({QPointer<QObject>(context), std::move(done)});
}

void WebEngine::WhenLoaded(QObject *context, std::function<void()> done)
{
    // Loaded or refused already: at once.
    if (!g_loadPending && (g_face || g_tried)) {
        done();
        return;
    }
    Preload();
    WhenPreloaded(context, std::move(done));
}

void WebEngine::WhenLoadedFrom(const QString &path, QObject *context, std::function<void()> done)
{
    PreloadFrom(path);
    WhenPreloaded(context, std::move(done));
}

void WebEngine::FinishPreload()
{
    JoinPreload();
    TakeAnswer();
    g_preloading = false;
}
