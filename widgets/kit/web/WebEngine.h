#pragma once

#include "widgets/kit/web/WebEngineStartCheck.h"

#include <QString>

#include <functional>

class QObject;

class WebEngineFace;

// The web engine, loaded on first use: the library libvoq_webengine.so beside
// the program. Until a page is shown the program runs without it, which keeps
// the engine's load out of the start. A program linked with the library hands
// its entry over first (Provide) and nothing is loaded.
//
// The engine is loaded only where it can start (WebEngineStartCheck): one
// that cannot would end the program. Without it the views show their notice;
// why is logged once.
class WebEngine
{
public:
    // The engine, loaded now if it is not yet; null when it cannot be (then
    // Error() says why).
    static WebEngineFace *Face();
    // What Face does the first time, with this process's facts and library:
    // refuses the engine when the facts say it cannot start, loads it from
    // path otherwise.
    static WebEngineFace *StartWith(const WebEngineStartCheck::Facts &facts, const QString &path);
    // The engine if it is there already, without loading it.
    static WebEngineFace *Loaded();
    static QString Error();
    static void Provide(WebEngineFace *face);
    // The library's file name, in the program's folder.
    static QString LibraryPath();
    // Loads the library at path instead (tests: a missing library). A
    // library a preload has loaded is taken from its answer, without a look
    // at the disk.
    static WebEngineFace *LoadFrom(const QString &path);

    // Starts loading the library (and the engine's libraries it needs) on a
    // worker thread, so that the first web view finds it loaded and the
    // window is not held while the dynamic loader maps and binds them: the
    // worker looks at the file, loads it and resolves its entry, and Face()
    // then takes that answer without touching the disk. The OpenGL context
    // the pages share with is made on that worker first. Once.
    static void Preload();
    // The same for the library at path (tests), whenever no preload runs;
    // withContext: the shared OpenGL context is made first.
    static void PreloadFrom(const QString &path, bool withContext = false);
    // Runs done on the GUI thread, in context, once no preload's answer is
    // awaited (at once when none is); a view made then does not wait for the
    // loader.
    static void WhenPreloaded(QObject *context, std::function<void()> done);
    // What a page that makes web views calls first: starts the preload when
    // the engine is neither loaded nor refused yet, and runs done (in
    // context, on the GUI thread) once its answer has come, queued; at once
    // when the engine was loaded or refused before. A view made in done
    // makes no file call and never waits for the dynamic loader; meanwhile
    // the page shows its loading cover.
    static void WhenLoaded(QObject *context, std::function<void()> done);
    // The same with the library at path (tests).
    static void WhenLoadedFrom(const QString &path, QObject *context, std::function<void()> done);
    // Waits for a running preload (at the program's end: no thread may still
    // load while the process ends).
    static void FinishPreload();
};
