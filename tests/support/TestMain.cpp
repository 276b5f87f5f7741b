#include "app/ServerConfig.h"
#include "support/TestIsolation.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdio>

// Every test program runs with a QApplication so widgets, timers, sockets and
// queued signals behave as in the program. CTest sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never take the program's fixed loopback ports: a port of 0 binds
    // a free one, so test programs run side by side. Set before the isolation
    // takes the program's state that every test starts from.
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
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
        listeners.Append(isolation);
        result = RUN_ALL_TESTS();
        // The process-wide objects go while the application still exists.
        delete listeners.Release(isolation);
    }
    return result;
}
