#include <QApplication>
#include <gtest/gtest.h>

// Every test program runs with a QApplication so widgets, timers, sockets and
// queued signals behave as in the program. CTest sets QT_QPA_PLATFORM=offscreen.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
