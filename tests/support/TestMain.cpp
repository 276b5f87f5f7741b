#include "app/ServerConfig.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with a QApplication so widgets, timers, sockets and
// queued signals behave as in the program. CTest sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Tests never take the program's fixed loopback ports: a port of 0 binds
    // a free one, so test programs run side by side.
    ServerConfig::SetPlayerListenPort(0);
    ServerConfig::SetFrandleListenPort(0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
