// The signed-in main window brought to the front (a tray click, a second
// copy's command line) stays the window it was: shown, with its native id.

#include "login/LoginScreen.h"
#include "platform/TrayIcon.h"
#include "platform/WorkArea.h"
#include "shell/MainWindow.h"
#include "shell/SignedInHubTest.h"

#include <QApplication>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

class HideCounter : public QObject
{
public:
    explicit HideCounter(int *count) : m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            ++*m_count;
        return false;
    }

private:
    int *m_count;
};

class MainWindowRaise : public SignedInHubTest
{
protected:
    void BeforeSignIn() override
    {
        SignedInHubTest::BeforeSignIn();
        VoqInitResources();
        WorkArea::SetForTests(QRect(0, 0, 1280, 900));
        Tray::SetFactory([] { return new FakeTrayIcon; });
    }
    void TearDown() override
    {
        window.reset();
        delete hub->GetLoginScreen();
        SignedInHubTest::TearDown();
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowRaise, BringingTheWindowToTheFrontKeepsItsNativeWindow)
{
    window = std::make_unique<MainWindow>(nullptr, false);
    window->InitWindow();
    window->BuildContent();
    window->show();
    QApplication::processEvents();
    ASSERT_TRUE(hub->IsLoggedIn());
    const WId id = window->winId();
    // A window made again is hidden first (on X it also gets another id).
    int hides = 0;
    HideCounter counter(&hides);
    window->installEventFilter(&counter);

    // A tray click, and a second copy's command line as the hub takes it.
    for (int i = 0; i < 5; ++i)
        window->iconActivated(QSystemTrayIcon::Trigger);
    hub->slot_udp_msg_from_twins_process(QStringLiteral("[{\"cmd\":0}]"));
    QApplication::processEvents();
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(window->winId(), id);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);

    // Hidden (to the tray) and called back: shown again, the same window.
    window->hide();
    window->iconActivated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->winId(), id);
}

} // namespace
