#include "app/ServerConfig.h"
#include "formats/FormatsEntry.h"
#include "platform/Formats.h"
#include "support/TestIsolation.h"
#include "support/TestWebEngine.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <unistd.h>

// Every test program runs with a QApplication so widgets, timers, sockets and
// queued signals behave as in the program. CTest sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv)
{
    // A listing (CTest asks for one before each run) starts nothing: no
    // application, no platform plug-in whose start-up objects the leak
    // checker of the sanitized build would count against the listing.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            ::testing::InitGoogleTest(&argc, argv);
            return RUN_ALL_TESTS();
        }
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine draws through the scene graph, which the offscreen
    // platform can only host with its software renderer.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    // The engine's renderer sandbox refuses to start as root (CI runs so):
    // switched off here, through the engine's own variable, for the tests and
    // the programs they start; the program itself never switches it off.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Tests never take the program's fixed loopback ports: a port of 0 binds
    // a free one, so test programs run side by side. Set before the isolation
    // takes the program's state that every test starts from.
    // The formats library is linked in; the program loads it from its folder.
    Formats::Provide(voq_formats_face());
    ServerConfig::SetPlayerListenPort(0);
    ServerConfig::SetFrandleListenPort(0);
    // Before the application, so nothing it starts sees the real HOME.
    auto *isolation = new TestIsolation();
    if (!isolation->isValid()) {
        std::fprintf(stderr, "no temporary folder for the tests\n");
        delete isolation;
        return 1;
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ProvideTestProgramWebEngine();
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
        listeners.Append(isolation);
        result = RUN_ALL_TESTS();
        // The process-wide objects go while the application still exists.
        delete listeners.Release(isolation);
        // No web page may outlive the application.
        ReleaseTestProgramWebPages();
    }
    return result;
}
