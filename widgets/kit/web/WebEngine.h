#pragma once

#include "widgets/kit/web/WebEngineStartCheck.h"

#include <QString>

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
    // Loads the library at path instead (tests: a missing library).
    static WebEngineFace *LoadFrom(const QString &path);
};
