/*
 * Loads the formats library when it is first needed and hands out the one face it gives. The face,
 * the tried flag and the last error share one mutex, which is held through the load, so a second
 * caller waits and then gets the same result.
 */
#include "platform/Formats.h"

#include "app/FileLogger.h"
#include "platform/FormatsFace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QThreadPool>

#include <mutex>

namespace {

std::mutex g_formatsMutex;
FormatsFace *g_face = nullptr;
bool g_tried = false;
QString g_error;

void WarnToLog(const QString &text)
{
    LogWarn(text);
}

FormatsFace *Adopt(FormatsFace *face)
{
    if (face)
        face->SetWarn(&WarnToLog);
    g_face = face;
    return face;
}

FormatsFace *LoadLocked(const QString &path)
{
    g_tried = true;
    if (!QFileInfo(path).isFile()) {
        g_error = QStringLiteral("%1: no such file").arg(path);
        return nullptr;
    }
    // Loaded for good: the archives and readers it made live as long as the
    // process may use them.
    QLibrary library(path);
    auto *entry = reinterpret_cast<FormatsFaceEntry *>(library.resolve("voq_formats_face"));
    if (!entry) {
        g_error = library.errorString();
        return nullptr;
    }
    g_error.clear();
    return Adopt(entry());
}

} // namespace

FormatsFace *Formats::Face()
{
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    // A failed try counts too: later calls return null without loading or logging again.
    if (g_face || g_tried)
        return g_face;
    FormatsFace *face = LoadLocked(LibraryPath());
    if (!face)
        LogWarn(QStringLiteral("Formats: the formats library cannot be loaded (zip archives, model thumbnails and "
                               "the state file are not read): %1")
                    .arg(g_error));
    return face;
}

void Formats::Preload()
{
    {
        // The lock is dropped before the load is queued; two callers may both queue one, and the
        // second then finds the first's result.
        std::lock_guard<std::mutex> lock(g_formatsMutex);
        if (g_face || g_tried)
            return;
    }
    QThreadPool::globalInstance()->start([] { Face(); });
}

void Formats::Provide(FormatsFace *face)
{
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    // Null clears the flag as well as the face, so that the next Face loads again.
    g_tried = face != nullptr;
    g_error.clear();
    Adopt(face);
}

QString Formats::LibraryPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/libvoq_formats.so");
}

QString Formats::Error()
{
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    return g_error;
}

FormatsFace *Formats::LoadFrom(const QString &path)
{
    std::lock_guard<std::mutex> lock(g_formatsMutex);
    return LoadLocked(path);
}
