#include "widgets/kit/web/WebEngine.h"

#include "app/FileLogger.h"
#include "widgets/kit/web/WebEngineFace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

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
