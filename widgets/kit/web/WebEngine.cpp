#include "widgets/kit/web/WebEngine.h"

#include "app/FileLogger.h"
#include "widgets/kit/web/WebEngineFace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QList>
#include <QPair>
#include <QPointer>

#include <atomic>
#include <exception>
#include <thread>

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
    if (!g_face && !g_tried)
        StartWith(WebEngineStartCheck::Gather(), LibraryPath());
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
    // names why.
    if (!WebEngineStartCheck::Refusal(WebEngineStartCheck::Gather()).isEmpty())
        return;
    PreloadFrom(LibraryPath());
}

void WebEngine::PreloadFrom(const QString &path)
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
        g_preload = new std::thread([path, app] {
            // The same file and hints as LoadFrom: its load then finds the
            // library loaded and only resolves the entry.
            QLibrary library(path);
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
