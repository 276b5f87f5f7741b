#include "widgets/kit/web/WebEngine.h"

#include "widgets/kit/web/WebEngineFace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

WebEngineFace *g_face = nullptr;
bool g_tried = false;
QString g_error;

} // namespace

WebEngineFace *WebEngine::Face()
{
    if (!g_face && !g_tried)
        LoadFrom(LibraryPath());
    return g_face;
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
        g_error = QStringLiteral("%1: no such file").arg(path);
        qWarning("web engine not loaded: %s", qPrintable(g_error));
        return nullptr;
    }
    QLibrary library(path);
    auto *entry = reinterpret_cast<WebEngineFaceEntry *>(library.resolve("voq_webengine_face"));
    if (!entry) {
        g_error = library.errorString();
        qWarning("web engine not loaded: %s", qPrintable(g_error));
        return nullptr;
    }
    g_face = entry();
    g_error.clear();
    return g_face;
}
