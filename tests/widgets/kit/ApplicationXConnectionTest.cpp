// On X, what the GUI thread asks the X server (whether a compositing manager
// blends a box's shadow, a player's window found, restored and raised) goes
// through the application's own connection: a new connection reads the X
// authority file, a file call on the GUI thread at every box and raise. Run
// in a copy of this program on a private Xvfb with XAUTHORITY naming a file
// of the test's, whose opens an inotify watch counts; a worker's look, on a
// connection of its own, shows the count sees a new connection.
#include "platform/WindowFinder.h"
#include "support/XvfbDisplay.h"
#include "widgets/kit/windows/ScreenBlending.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <thread>

namespace {

// Set in the environment of the copy of this program that runs on X.
const char kOnXChild[] = "VOQ_X_CONNECTION_ON_X";

TEST(ApplicationXConnection, OnXTheGuiThreadOpensNoConnectionOfItsOwn)
{
    if (qEnvironmentVariableIsSet(kOnXChild))
        GTEST_SKIP() << "the parent case";
    XvfbDisplay xvfb;
    if (!xvfb.isInstalled())
        GTEST_SKIP() << xvfb.whyNot().toStdString();
    ASSERT_TRUE(xvfb.isRunning()) << xvfb.whyNot().toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // No entry for the display: the server lets every local client in.
    const QString authority = folder.filePath("Xauthority");
    QFile file(authority);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kOnXChild, "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("DISPLAY", QString::fromLatin1(xvfb.name()));
    env.insert("XAUTHORITY", authority);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ApplicationXConnectionOnX.*"});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Opens of the X authority file since the last call.
class AuthorityOpens
{
public:
    AuthorityOpens() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            m_watch = inotify_add_watch(m_fd, qgetenv("XAUTHORITY").constData(), IN_OPEN);
    }
    ~AuthorityOpens()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool Watching() const { return m_fd >= 0 && m_watch >= 0; }
    int Take()
    {
        int opens = 0;
        alignas(struct inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                return opens;
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
                opens += (event->mask & IN_OPEN) ? 1 : 0;
                at += ssize_t(sizeof(struct inotify_event) + event->len);
            }
        }
    }

private:
    int m_fd;
    int m_watch = -1;
};

TEST(ApplicationXConnectionOnX, TheGuiThreadAsksThroughTheApplicationsConnection)
{
    if (!qEnvironmentVariableIsSet(kOnXChild))
        GTEST_SKIP() << "runs on X, in the copy of this program the parent case starts";
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QWidget player;
    player.resize(100, 60);
    player.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&player));
    const WindowFinder::Handle window = player.winId();
    ScreenBlending::SetAnswer(std::nullopt);
    WindowFinder::SetCurrent(nullptr);

    AuthorityOpens opens;
    ASSERT_TRUE(opens.Watching());
    opens.Take();
    // Xvfb runs no compositing manager.
    EXPECT_FALSE(ScreenBlending::Available());
    EXPECT_TRUE(WindowFinder::Current()->Restore(window));
    EXPECT_TRUE(WindowFinder::Current()->Raise(window));
    EXPECT_EQ(WindowFinder::Current()->Find("UnrealWindow", "no such window"), 0u);
    EXPECT_EQ(opens.Take(), 0);

    // A worker's look opens a connection of its own (reading the file).
    WindowFinder::Handle found = 1;
    std::thread worker([&] { found = WindowFinder::Current()->Find("UnrealWindow", "no such window"); });
    worker.join();
    EXPECT_EQ(found, 0u);
    EXPECT_GE(opens.Take(), 1);
}

} // namespace
