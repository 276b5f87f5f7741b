#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Whether the web engine can start in this process, asked before it is
// loaded. The engine does not fail gently: its renderer sandbox will not run
// for root and ends the whole process ("Running as root without --no-sandbox
// is not supported"), and its pages abort the process when no OpenGL context
// can be made ("Failed to create OpenGL context"). The program does not load
// it then; the views show their notice and everything else goes on.
//
// The sandbox stays as the person starting the program set it: the program
// never switches it off itself.
class WebEngineStartCheck
{
public:
    // What the answer rests on, taken from the process by Gather.
    struct Facts
    {
        // The real and the effective user id: root as either is root.
        uint uid = 0;
        uint euid = 0;
        QProcessEnvironment environment;
        // The program's arguments, its name first.
        QStringList arguments;
        // Whether the OpenGL context the pages' contexts share with (made
        // before the engine loads: WebEngine) could be made.
        bool openGlContext = false;
    };

    static Facts Gather();

    // Why the engine may not start, for the log; empty when it may.
    static QString Refusal(const Facts &facts);

    // The person starting the program switched the sandbox off: the engine's
    // variable QTWEBENGINE_DISABLE_SANDBOX (set at all), or "--no-sandbox" in
    // QTWEBENGINE_CHROMIUM_FLAGS or, when that variable is not set, among the
    // program's arguments (the engine reads them then).
    static bool SandboxSwitchedOff(const Facts &facts);
    // The person chose Qt Quick's software renderer (QMLSCENE_DEVICE, else
    // QT_QUICK_BACKEND, "software" or "softwarecontext"): pages are drawn
    // without OpenGL.
    static bool SoftwareRenderer(const Facts &facts);
};
