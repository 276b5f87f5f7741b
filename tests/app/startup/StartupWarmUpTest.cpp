// The start-up's warm-up: on the offscreen platform the font database's
// worker is waited for once, there is no OpenGL driver to start and a window
// is shown as before; on X (this program again, on a
// private Xvfb) the driver of Qt's own connection is loaded before the first
// window is created, the window is polished and its texts laid out while the
// driver loads, and a warm-up that ends at once waits for its workers.
#include "app/helpers/MessageAsker.h"
#include "app/startup/OpenGLDriver.h"
#include "app/startup/StartupPreparations.h"
#include "app/startup/StartupWarmUp.h"
#include "platform/NamedMutex.h"
#include "platform/ProcessTable.h"
#include "support/WaitUntil.h"
#include "support/XvfbDisplay.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Set in the environment of the copy of this program that runs the X cases.
const char kOnXChild[] = "VOQ_WARM_UP_ON_X";

// A window with a text, not yet shown.
struct TextWindow
{
    TextWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        label = new QLabel(QString::fromUtf8("登录 Sign in"), &window);
        layout->addWidget(label);
    }
    QWidget window;
    QLabel *label = nullptr;
};

// Whether a library whose name holds `part` is mapped into this process.
bool Mapped(const char *part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

// Whether a DRI driver (Mesa's OpenGL drivers) is mapped into this process.
bool DriverMapped()
{
    return Mapped("_dri.so");
}

// Whether Qt's SQLite driver plug-in is.
bool SqlPluginMapped()
{
    return Mapped("libqsqlite.so");
}

TEST(StartupWarmUp, OffscreenNoDriverIsStartedAndTheWindowIsLeftToItsShowing)
{
    if (qEnvironmentVariableIsSet(kOnXChild))
        GTEST_SKIP() << "the offscreen case";
    ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
    int screen = -1;
    EXPECT_EQ(OpenGLDriver::WindowDisplay(&screen), nullptr);

    StartupWarmUp warmUp;
    // Waited for before the first widget, and again (the end waits too):
    // a worker is joined once.
    warmUp.WaitForFonts();
    warmUp.WaitForFonts();
    EXPECT_FALSE(QFontDatabase().families().isEmpty());
    warmUp.StartOpenGL();
    TextWindow shown;
    StartupWarmUp::BeforeFirstWindow(&shown.window);
    // Nothing to wait for: nothing done ahead.
    EXPECT_FALSE(shown.label->testAttribute(Qt::WA_WState_Polished));
    shown.window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
}

// The start-up's question boxes come before main() waits for the fonts (the
// already-running box at the second count, the broken store's question): a
// box is a window, and waits for the font database's worker first, as a
// widget made beside it would read fontconfig's configuration again.
TEST(StartupWarmUp, AQuestionBoxWaitsForTheFontsFirst)
{
    if (qEnvironmentVariableIsSet(kOnXChild))
        GTEST_SKIP() << "the offscreen case";
    const struct
    {
        const char *box;
        // Puts the box up; `up` runs while it is up (or asked in the user's place).
        std::function<void(const std::function<void()> &up)> ask;
    } boxes[] = {
        {"the broken store's question",
         [](const std::function<void()> &up) {
             const MessageAsker::Answerer previous = MessageAsker::SetAnswerer([&up](const MessageQuestion &) {
                 up();
                 return -1;
             });
             EXPECT_FALSE(AskAboutBrokenStore("/home/u/VOQVR_Data/u", "file is not a database", true));
             MessageAsker::SetAnswerer(previous);
         }},
        {"the already-running box",
         [](const std::function<void()> &up) {
             FakeProcessTable table;
             const QByteArray exe = ProcessTable::NativeExecutableName(StartupExecutableName().toUtf8());
             table.Add(100, exe);
             table.Add(101, exe);
             ProcessTable::SetCurrent(&table);
             FakeNamedMutex mutex;
             NamedMutex::SetCurrent(&mutex);
             QTimer::singleShot(0, [&up] {
                 for (int i = 0; i < 200; ++i) {
                     if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                         up();
                         box->buttons().first()->click();
                         return;
                     }
                     QApplication::processEvents();
                     QThread::msleep(10);
                 }
             });
             EXPECT_TRUE(SecondCountFindsRunningCopy(false));
             NamedMutex::SetCurrent(nullptr);
             ProcessTable::SetCurrent(nullptr);
         }},
    };
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.box);
        StartupWarmUp warmUp;
        int shown = 0;
        bool waited = false;
        b.ask([&] {
            ++shown;
            waited = warmUp.FontsWaitedFor();
        });
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(waited);
    }
}

// The X cases run in copies of this program on a private Xvfb: the SQL case
// in a copy of its own, which has loaded no SQL driver before it.
TEST(StartupWarmUp, OnXTheDriverIsStartedBeforeTheFirstWindow)
{
    if (qEnvironmentVariableIsSet(kOnXChild))
        GTEST_SKIP() << "the parent case";
    XvfbDisplay xvfb;
    if (!xvfb.isInstalled())
        GTEST_SKIP() << xvfb.whyNot().toStdString();
    ASSERT_TRUE(xvfb.isRunning()) << xvfb.whyNot().toStdString();

    const struct
    {
        const char *filter;
        const char *passed;
    } copies[] = {
        {"StartupWarmUpOnX.*", "[  PASSED  ] 2 tests"},
        {"StartupWarmUpSqlOnX.*", "[  PASSED  ] 1 test"},
    };
    for (const auto &copy : copies) {
        SCOPED_TRACE(copy.filter);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kOnXChild, "1");
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromLatin1(xvfb.name()));
        env.remove("QT_XCB_GL_INTEGRATION");
        // The OpenGL driver's own allocations are none of these tests' leaks.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString("--gtest_filter=") + copy.filter});
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(copy.passed)) << output.toStdString();
    }
}

// The store's look at its file, the GUI thread's first use of the SQL driver
// registry, needs no library load once the driver's worker runs (that load
// would wait for the driver's): the start of the worker loads the SQL
// plug-in on the calling thread first, through a connection of its own that
// is gone when it returns.
TEST(StartupWarmUpSqlOnX, TheSqlPluginIsLoadedBeforeTheDriversWorkerStarts)
{
    if (!qEnvironmentVariableIsSet(kOnXChild))
        GTEST_SKIP() << "runs on X, in the copy of this program the X case starts";
    ASSERT_FALSE(SqlPluginMapped());
    StartupWarmUp warmUp;
    warmUp.StartOpenGL();
    EXPECT_TRUE(SqlPluginMapped());
    EXPECT_FALSE(QSqlDatabase::connectionNames().contains("voq-startup-warm-up"));
    StartupWarmUp::BeforeFirstWindow();
}

TEST(StartupWarmUpOnX, TheWindowFindsTheDriverStartedAndIsPreparedWhileItLoads)
{
    if (!qEnvironmentVariableIsSet(kOnXChild))
        GTEST_SKIP() << "runs on X, in the copy of this program the X case starts";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    int screen = -1;
    ASSERT_NE(OpenGLDriver::WindowDisplay(&screen), nullptr);
    EXPECT_GE(screen, 0);

    // No window yet, no driver.
    ASSERT_FALSE(DriverMapped());

    StartupWarmUp warmUp;
    warmUp.StartOpenGL();
    TextWindow shown;
    StartupWarmUp::BeforeFirstWindow(&shown.window);
    // Prepared while the driver loaded, and not created yet.
    EXPECT_TRUE(shown.window.testAttribute(Qt::WA_WState_Polished));
    EXPECT_TRUE(shown.label->testAttribute(Qt::WA_WState_Polished));
    EXPECT_FALSE(shown.window.testAttribute(Qt::WA_WState_Created));
    // The driver is there before any window was made.
    EXPECT_TRUE(DriverMapped());

    shown.window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    // Waited for once: a later window does nothing ahead.
    TextWindow later;
    StartupWarmUp::BeforeFirstWindow(&later.window);
    EXPECT_FALSE(later.label->testAttribute(Qt::WA_WState_Polished));
}

TEST(StartupWarmUpOnX, AWarmUpThatEndsAtOnceWaitsForItsWorkers)
{
    if (!qEnvironmentVariableIsSet(kOnXChild))
        GTEST_SKIP() << "runs on X, in the copy of this program the X case starts";
    {
        StartupWarmUp warmUp;
        warmUp.StartOpenGL();
    }
    // Ended with its workers joined (a thread left running would have ended
    // the program), and the connection they used is still whole.
    TextWindow shown;
    shown.window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
}

} // namespace
