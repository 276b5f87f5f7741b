/*
 * Decides, from a snapshot of the process, whether the web engine may be loaded. Gather takes the
 * user ids, environment, arguments and shared OpenGL context once; the other functions read only
 * the Facts handed to them, so the same facts give the same answer. Refusal tests the root case
 * first, then drawing, and returns the first reason that applies.
 */
#include "widgets/kit/web/WebEngineStartCheck.h"

#include <QCoreApplication>
#include <QOpenGLContext>

#include <unistd.h>

namespace {

const char kSandboxVariable[] = "QTWEBENGINE_DISABLE_SANDBOX";
const char kFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";
const char kNoSandbox[] = "--no-sandbox";

} // namespace

WebEngineStartCheck::Facts WebEngineStartCheck::Gather()
{
    Facts facts;
    facts.uid = ::getuid();
    facts.euid = ::geteuid();
    facts.environment = QProcessEnvironment::systemEnvironment();
    // QCoreApplication::arguments() needs the application object, so Gather runs after it is made.
    facts.arguments = QCoreApplication::arguments();
    const QOpenGLContext *shared = QOpenGLContext::globalShareContext();
    facts.openGlContext = shared && shared->isValid();
    return facts;
}

bool WebEngineStartCheck::SandboxSwitchedOff(const Facts &facts)
{
    // Being set is what counts, not the value: QTWEBENGINE_DISABLE_SANDBOX=0 gives true as well.
    if (facts.environment.contains(QLatin1String(kSandboxVariable)))
        return true;
    // The engine reads its switches from the flags variable when it is set,
    // from the program's arguments otherwise.
    if (facts.environment.contains(QLatin1String(kFlagsVariable))) {
        const QStringList flags = facts.environment.value(QLatin1String(kFlagsVariable))
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Whole words are compared: "--no-sandbox --x" matches, "--no-sandbox=1" does not. A flags
        // variable without the switch ends the question here, whatever the arguments say.
        return flags.contains(QLatin1String(kNoSandbox));
    }
    // mid(1) leaves out the program's name.
    return facts.arguments.mid(1).contains(QLatin1String(kNoSandbox));
}

bool WebEngineStartCheck::SoftwareRenderer(const Facts &facts)
{
    QString backend = facts.environment.value(QStringLiteral("QMLSCENE_DEVICE"));
    if (backend.isEmpty())
        backend = facts.environment.value(QStringLiteral("QT_QUICK_BACKEND"));
    return backend == QLatin1String("software") || backend == QLatin1String("softwarecontext");
}

QString WebEngineStartCheck::Refusal(const Facts &facts)
{
    if ((facts.uid == 0 || facts.euid == 0) && !SandboxSwitchedOff(facts))
        return QStringLiteral("running as root, where the engine's sandbox cannot start, and it was not switched off "
                              "(%1 or %2 given by whoever starts the program)")
            .arg(QLatin1String(kSandboxVariable), QLatin1String(kNoSandbox));
    if (!facts.openGlContext && !SoftwareRenderer(facts))
        return QStringLiteral("no OpenGL context can be made here, and the pages cannot be drawn without one "
                              "(QT_QUICK_BACKEND=software draws them in software)");
    return QString();
}
