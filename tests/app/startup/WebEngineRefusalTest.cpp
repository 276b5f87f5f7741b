// The program itself where the web engine cannot start: started as a person
// would start it, in an empty HOME against the stand-in platform, with the
// engine's library beside it. The engine would end the program (its sandbox
// as root, its pages without an OpenGL context); the program does not load
// it, says why once in its log, and goes on to paint its login window and
// listen for a second copy.

#include "platform-sim/UpdateRoutes.h"
#include "support/SimServer.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTextCodec>

#include <unistd.h>

using namespace startuptest;

namespace {

QString LogOf(const ProgramRun &run)
{
    return QTextCodec::codecForName("GBK")->toUnicode(ReadFile(run.Data() + "LOG_TEXT/test_log.pk"));
}

TEST(WebEngineRefusal, TheProgramGoesOnWithoutTheEngine)
{
    const struct
    {
        const char *what;
        bool rootOnly;  // the sandbox is refused to root alone
        QStringList remove;
        QList<QPair<QString, QString>> set;
        const char *why;
    } causes[] = {
        {"root with the engine's sandbox on", true,
         {"QTWEBENGINE_DISABLE_SANDBOX", "QTWEBENGINE_CHROMIUM_FLAGS"},
         {{"QT_QUICK_BACKEND", "software"}},
         "running as root"},
        {"the offscreen platform without OpenGL", false,
         {"QT_QUICK_BACKEND", "QMLSCENE_DEVICE"},
         {{"QTWEBENGINE_DISABLE_SANDBOX", "1"}},
         "no OpenGL context"},
    };
    for (const auto &cause : causes) {
        SCOPED_TRACE(cause.what);
        if (cause.rootOnly && ::getuid() != 0 && ::geteuid() != 0)
            continue; // a user's sandbox starts: nothing to refuse here
        // This very version published: the start goes on past the update check.
        SimServer server;
        ASSERT_TRUE(server.isRunning());
        sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
        ProgramRun run;
        ASSERT_TRUE(run.Prepare(server.origin()));
        ASSERT_TRUE(CopyProgram(VOQ_WEBENGINE_LIBRARY, run.prog + "libvoq_webengine.so"));

        QProcessEnvironment env = run.Environment();
        for (const QString &name : cause.remove)
            env.remove(name);
        for (const auto &pair : cause.set)
            env.insert(pair.first, pair.second);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(run.prog + run.name, QStringList());
        ASSERT_TRUE(program.waitForStarted());

        // The banner's view asks for the engine once the login window has
        // painted; the program listens once its first window has painted.
        const QString refusal = "web engine not loaded: " + QString(cause.why);
        EXPECT_TRUE(run.WaitUntilListening(program, [&] { return LogOf(run).contains(refusal); }))
            << LogOf(run).toStdString();
        // Still running after the engine was asked for (an engine that
        // started here would have ended it there and then).
        QCoreApplication::processEvents();
        EXPECT_EQ(program.state(), QProcess::Running) << "exit code " << program.exitCode();
        EXPECT_EQ(LogOf(run).count("web engine not loaded"), 1);
        program.kill();
        program.waitForFinished();
    }
}

} // namespace
