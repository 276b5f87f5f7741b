#include "login/LoginScreen.h"
#include "shell/MainMiddle.h"
#include "shell/MainWindow.h"
#include "shell/TopBar.h"
#include "platform/TrayIcon.h"
#include "platform/WorkArea.h"
#include "shell/StageLevelWidgetsContainer.h"
#include "shell/StagePlaceholderForm.h"
#include "shell/UiDriverManager.h"
#include "usercenter/frame/MainPageUserCenter.h"
#include "usercenter/panoramas/Form360PanoDetail.h"
#include "usercenter/projects/forms/FormUserShare.h"
#include "widgets/kit/avatars/UI_UserAvatar.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "support/DataDirTest.h"
#include "store/LocalStoreDataDriver.h"
#include "support/QuitRequest.h"
#include "support/WaitUntil.h"
#include "support/ScreenBlendingAnswer.h"
#include "widgets/kit/buttons/MyButtonStyleHint.h"

#include <QAction>
#include <QApplication>
#include <QBackingStore>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QUrl>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

// The hub creates the login window without parent and keeps it; a test that
// makes one ends it.
void DropLoginWindow()
{
    delete UiDriverManager::instance()->GetLoginScreen();
}

class MainWindowTest : public PrivateDataDirTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PrivateDataDirTest::SetUp());
        VoqInitResources();
        // The process-wide store follows this test's data folder.
        MMSCMibSingleton<LocalStoreDataDriver>::instance()->Init();
        DropLoginWindow();
    }
    void TearDown() override
    {
        DropLoginWindow();
        PrivateDataDirTest::TearDown();
    }

    // The login window's panel loads its banner and public scenes from here.
    SimServer server;
};

TEST_F(MainWindowTest, InitWindowBuildsHiddenAndOpensTheLoginWindow)
{
    MainWindow window(nullptr, false);
    EXPECT_EQ(UiDriverManager::instance()->GetMainWindow(), &window);
    EXPECT_FALSE(window.IsAutoStart());
    EXPECT_TRUE(window.InitWindow());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(1130, 760));
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window.windowTitle(), "Nimbrel");
    EXPECT_EQ(window.GetRestoreRect().size(), QSize(1130, 760));
    LoginScreen *login = UiDriverManager::instance()->GetLoginScreen();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(login->windowTitle(), QString::fromUtf8("登录"));
    // The content waits for the login window's first paint: nothing of it
    // is made or registered before.
    EXPECT_FALSE(window.IsContentBuilt());
    EXPECT_EQ(window.topBar(), nullptr);
    EXPECT_EQ(window.pageHost(), nullptr);
    EXPECT_EQ(window.overlay(), nullptr);
    EXPECT_TRUE(window.findChildren<QWidget *>().isEmpty());
    for (int id : {UiDriverManager::UiTopBar, UiDriverManager::UiMainMiddle, UiDriverManager::UiActionNotice,
                   UiDriverManager::UiLoadingMask, UiDriverManager::UiSceneLibPage, UiDriverManager::UiUserCenterPage})
        EXPECT_EQ(UiDriverManager::instance()->GetUi(id), nullptr) << id;
    // What the hub forwards to the window before then is safe.
    UiDriverManager::instance()->slot_ShowMessageToTrayIconBubble(1, "t", "m", "o");
    UiDriverManager::instance()->Slot_show_msg_notice("before sign-in", true);
    UiDriverManager::instance()->Slot_TopBar_TabNavigation_Switch(UiDriverManager::UiSceneLibPage);
    UiDriverManager::instance()->Slot_DownloadingItemClickedToTransferHistory();
    UiDriverManager::instance()->WindowShowSmall();
    UiDriverManager::instance()->WindowCloseHide();
    EXPECT_FALSE(window.IsContentBuilt());

    // The hub builds it once, and everything registers as it is made.
    EXPECT_TRUE(UiDriverManager::instance()->BuildMainWindow());
    EXPECT_TRUE(window.IsContentBuilt());
    ASSERT_NE(window.topBar(), nullptr);
    EXPECT_EQ(UiDriverManager::instance()->GetUi(UiDriverManager::UiTopBar), window.topBar());
    EXPECT_EQ(UiDriverManager::instance()->GetUi(UiDriverManager::UiMainMiddle), window.pageHost());
    EXPECT_NE(UiDriverManager::instance()->GetUi(UiDriverManager::UiSceneLibPage), nullptr);
    EXPECT_FALSE(window.isVisible());
    // A second build or a second start builds nothing more.
    const int children = window.findChildren<QWidget *>().size();
    EXPECT_FALSE(UiDriverManager::instance()->BuildMainWindow());
    window.InitWindow();
    EXPECT_EQ(window.findChildren<QWidget *>().size(), children);
}

// The widgets below the window, depth first in the order of their making:
// class, object name and whether each is hidden.
QStringList TreeOf(QWidget *root)
{
    QStringList lines;
    std::function<void(QWidget *, int)> walk = [&](QWidget *widget, int depth) {
        lines << QString("%1%2 '%3' %4")
                     .arg(QString(depth, QLatin1Char(' ')))
                     .arg(widget->metaObject()->className())
                     .arg(widget->objectName())
                     .arg(widget->isHidden() ? "hidden" : "shown");
        for (QObject *child : widget->children()) {
            if (auto *w = qobject_cast<QWidget *>(child))
                walk(w, depth + 1);
        }
    };
    walk(root, 0);
    return lines;
}

// While the login window waits for the person, the content is made a few
// steps a turn of the event loop, from the window's first paint on, and is
// whole before anyone signs in: the sign-in has nothing left to build.
TEST_F(MainWindowTest, TheContentIsMadeInSlicesWhileTheLoginWindowWaits)
{
    MainWindow window(nullptr, false);
    window.InitWindow();
    ASSERT_FALSE(window.IsContentBuilt());
    // How much of the content each round of the event loop found made.
    QList<int> seen;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { seen << window.findChildren<QWidget *>().size(); });
    ticker.start(0);
    ASSERT_TRUE(WaitUntil([&] { return window.IsContentBuilt(); }));
    ticker.stop();
    const int whole = window.findChildren<QWidget *>().size();
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [whole](int n) { return n > 0 && n < whole; }));
    EXPECT_EQ(UiDriverManager::instance()->GetUi(UiDriverManager::UiUserCenterPage),
              static_cast<QWidget *>(window.pageHost()->userCenterPage()));
    EXPECT_FALSE(UiDriverManager::instance()->BuildMainWindow());
    EXPECT_EQ(window.findChildren<QWidget *>().size(), whole);
}

// Behind the login window, the slices also make the main window's window on
// the screen (unmapped) and the buffer its paints go to, at its size and
// written once: showing it at the sign-in then maps it and paints into memory
// that is there. Both stay hidden until then.
TEST_F(MainWindowTest, TheSlicesMakeTheWindowOnTheScreenAndItsPaintBufferAheadHidden)
{
    MainWindow window(nullptr, false);
    window.InitWindow();
    ASSERT_TRUE(WaitUntil([&] { return window.IsContentBuilt(); }));
    EXPECT_TRUE(window.testAttribute(Qt::WA_WState_Created));
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_FALSE(window.windowHandle()->isVisible());
    EXPECT_FALSE(window.isVisible());
    ASSERT_NE(window.backingStore(), nullptr);
    EXPECT_EQ(window.backingStore()->size(), window.size());
    // Shown, it paints whole into that buffer.
    window.show();
    ASSERT_TRUE(WaitUntil([&] { return window.windowHandle()->isExposed(); }));
    EXPECT_EQ(window.backingStore()->size(), window.size());
    window.hide();
}

// Counts the parent changes of a page host made whole (not those its own
// making sends while it is still a plain widget).
class PageHostMoves : public QObject
{
public:
    int moves = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ParentChange && qobject_cast<MainMiddle *>(watched))
            ++moves;
        return false;
    }
};

// The page host is made in the panel that shows it, never moved there: a
// move has the style of its whole tree of pages resolved again in one turn
// of the event loop, while the login window waits.
TEST_F(MainWindowTest, ThePageHostIsMadeWhereItIsShownAndNeverMoved)
{
    PageHostMoves watch;
    qApp->installEventFilter(&watch);
    MainWindow window(nullptr, false);
    window.InitWindow();
    const bool built = WaitUntil([&] { return window.IsContentBuilt(); });
    qApp->removeEventFilter(&watch);
    ASSERT_TRUE(built);
    EXPECT_EQ(watch.moves, 0);
    ASSERT_NE(window.pageHost(), nullptr);
    EXPECT_EQ(window.pageHost()->parentWidget(), window.topBar()->parentWidget()) << "in the panel, beside the bar";
}

// A sign-in while the slices are still going makes the rest at once; the
// window is the one a build at once makes, part for part.
TEST_F(MainWindowTest, ASignInDuringTheSlicesFinishesTheSameContent)
{
    QStringList atOnce;
    {
        MainWindow window(nullptr, false);
        ASSERT_TRUE(window.BuildContent());
        atOnce = TreeOf(&window);
    }
    MainWindow window(nullptr, false);
    window.InitWindow();
    ASSERT_TRUE(WaitUntil([&] { return window.findChildren<QWidget *>().size() > 10; }));
    ASSERT_FALSE(window.IsContentBuilt());
    EXPECT_TRUE(UiDriverManager::instance()->BuildMainWindow());
    EXPECT_TRUE(window.IsContentBuilt());
    EXPECT_EQ(TreeOf(&window), atOnce);
    for (int id : {UiDriverManager::UiTopBar, UiDriverManager::UiMainMiddle, UiDriverManager::UiActionNotice,
                   UiDriverManager::UiLoadingMask, UiDriverManager::UiSceneLibPage, UiDriverManager::UiUserCenterPage})
        EXPECT_NE(UiDriverManager::instance()->GetUi(id), nullptr) << id;
    EXPECT_FALSE(UiDriverManager::instance()->BuildMainWindow());
}

// A sign-in while the slices are still going lets them go on a turn at a
// time (none of its turns makes the rest at once) and starts the attempt once
// they ended.
TEST_F(MainWindowTest, ASignInDuringTheSlicesWaitsForThemInsteadOfMakingTheRestAtOnce)
{
    MainWindow window(nullptr, false);
    window.InitWindow();
    ASSERT_TRUE(WaitUntil([&] { return window.findChildren<QWidget *>().size() > 10; }));
    ASSERT_FALSE(window.IsContentBuilt());
    const int before = window.findChildren<QWidget *>().size();
    bool started = false;
    QObject context;
    UiDriverManager::instance()->BuildMainWindowThen(&context, [&] { started = true; });
    EXPECT_FALSE(started);
    EXPECT_FALSE(window.IsContentBuilt());
    EXPECT_EQ(window.findChildren<QWidget *>().size(), before) << "nothing made in the sign-in's own turn";
    ASSERT_TRUE(WaitUntil([&] { return started; }));
    EXPECT_TRUE(window.IsContentBuilt());
    // Built: at once.
    bool again = false;
    UiDriverManager::instance()->BuildMainWindowThen(&context, [&] { again = true; });
    EXPECT_TRUE(again);
}

TEST_F(MainWindowTest, StartedAtLogOnKeepsTheLoginWindowHidden)
{
    MainWindow window(nullptr, true);
    window.InitWindow();
    ASSERT_NE(UiDriverManager::instance()->GetLoginScreen(), nullptr);
    EXPECT_FALSE(UiDriverManager::instance()->GetLoginScreen()->isVisible());
}

TEST_F(MainWindowTest, ForwardedWindowCommands)
{
    MainWindow window(nullptr, false);
    window.InitWindow();
    window.BuildContent();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Dragging by the overlay, which hands its mouse to the hub; a top above
    // the screen comes back to 0.
    window.overlay()->show();
    QWindow *handle = window.windowHandle();
    const QPoint grip = window.overlay()->mapTo(&window, QPoint(10, 10));
    const QPoint start = window.pos();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(50, -410));
    EXPECT_EQ(window.pos(), start + QPoint(50, -410));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
    EXPECT_EQ(window.pos(), QPoint(start.x() + 50, 0));
    // Maximised, a drag does not move the window.
    window.switch_normal_max_size();
    const QPoint maxPos = window.pos();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(50, -410));
    EXPECT_EQ(window.pos(), maxPos);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
    window.switch_normal_max_size();
    window.overlay()->hide();

    UiDriverManager::instance()->WindowCloseHide();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(TakeQuitRequest());
    window.show();
    UiDriverManager::instance()->Qclose();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(TakeQuitRequest());
    EXPECT_FALSE(TakeQuitRequest());
}

TEST_F(MainWindowTest, TopBarTabsSelectOneAndTheDotFollowsTheUserCentreTab)
{
    MainWindow window(nullptr, false);
    window.InitWindow();
    window.BuildContent();
    TopBar *bar = window.topBar();
    EXPECT_FALSE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    bar->Slot_set_tab_hint_on(320, true);
    EXPECT_FALSE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    bar->Slot_set_tab_hint_on(321, true);
    EXPECT_TRUE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    bar->Slot_AvatarClicked();  // selects 321, the dot stays
    EXPECT_TRUE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    EXPECT_EQ(UiDriverManager::instance()->GetCurrentPageId(), 321);
    bar->slot_btn_tab_clicked(321);  // a click on the tab hides it
    EXPECT_FALSE(bar->userCenterTab()->hintWidget()->isVisibleTo(bar));
    bar->slot_btn_tab_clicked(319);
    for (int key : {319, 320, 321}) {
        EXPECT_EQ(bar->tab(key)->state(), key == 319 ? 2 : 1) << key;
        EXPECT_EQ(bar->tab(key)->isClickable(), key != 319) << key;
    }
    bar->SetTabSelected(999);
    for (int key : {319, 320, 321})
        EXPECT_TRUE(bar->tab(key)->isClickable()) << key;
}

// Stands in for the desktop's opener.
class Opener : public QObject
{
    Q_OBJECT
public:
    QStringList opened;
public slots:
    void open(const QUrl &url) { opened << url.toString(); }
};

// A main window on an 800 x 600 work area with a recording tray icon.
class MainWindowTrayTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        WorkArea::SetForTests(QRect(0, 0, 800, 600));
        Tray::SetFactory([this] {
            tray = new FakeTrayIcon;
            return tray;
        });
        window = std::make_unique<MainWindow>(nullptr, false);
        window->InitWindow();
        ASSERT_NE(tray, nullptr);
        window->BuildContent();
    }
    void TearDown() override
    {
        window.reset();
        MainWindowTest::TearDown();
    }

    FakeTrayIcon *tray = nullptr;
    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTrayTest, TheTrayMenuBalloonsAndClicks)
{
    EXPECT_EQ(window->pos(), QPoint((800 - 1130) / 2, (600 - 760) / 2));
    EXPECT_TRUE(tray->visible);
    ASSERT_EQ(tray->menu, window->trayMenu());
    QStringList texts;
    for (QAction *action : tray->menu->actions())
        texts << (action->isSeparator() ? QString("-") : action->text());
    EXPECT_EQ(texts, (QStringList{QString::fromUtf8("帮助 (&H)"), QString::fromUtf8("关于 (&A)"), "-",
                                  QString::fromUtf8("退出 (&Q)")}));

    struct Balloon {
        int type;
        int milliseconds;  // 0: none
    };
    for (const Balloon &b : {Balloon{1, 5000}, Balloon{2, 2000}, Balloon{3, 0}, Balloon{0, 0}}) {
        tray->messages.clear();
        window->Slot_ShowMessageToTrayIconBubble(b.type, "title", "message", "other");
        if (b.milliseconds == 0) {
            EXPECT_TRUE(tray->messages.isEmpty()) << b.type;
            continue;
        }
        ASSERT_EQ(tray->messages.size(), 1) << b.type;
        EXPECT_EQ(tray->messages[0].milliseconds, b.milliseconds);
        EXPECT_EQ(tray->messages[0].title, "title");
        EXPECT_EQ(tray->messages[0].message, "message");
        EXPECT_EQ(tray->messages[0].icon, QSystemTrayIcon::Information);
    }

    // Nobody signed in: a click brings up the login window, a double click nothing.
    LoginScreen *login = UiDriverManager::instance()->GetLoginScreen();
    ASSERT_NE(login, nullptr);
    login->hide();
    tray->Activate(QSystemTrayIcon::DoubleClick);
    EXPECT_FALSE(login->isVisible());
    EXPECT_FALSE(window->isVisible());
    tray->Activate(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(login->isVisible());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindowTrayTest, AboutAndHelpReachTheOpenerAndQuitEndsTheLoop)
{
    Opener opener;
    QDesktopServices::setUrlHandler("http", &opener, "open");
    QDesktopServices::setUrlHandler("https", &opener, "open");
    const QList<QAction *> actions = tray->menu->actions();
    actions.at(0)->trigger();
    actions.at(1)->trigger();
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("https");
    EXPECT_EQ(opener.opened.size(), 2) << opener.opened.join(" ").toStdString();
    EXPECT_FALSE(TakeQuitRequest());
    window->show();
    actions.at(3)->trigger();
    EXPECT_TRUE(TakeQuitRequest());
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(tray->visible);
}

TEST_F(MainWindowTrayTest, ThePopupOverlayMakesEachFormOnceAndShowsOne)
{
    StageLevelWidgetsContainer *overlay = window->overlay();
    ASSERT_NE(overlay, nullptr);
    window->show();
    EXPECT_EQ(overlay->FormKeys().size(), 17);
    EXPECT_FALSE(overlay->isVisible());

    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName("Form360PanoDetail", R"({"id":5,"type":1})");
    EXPECT_EQ(overlay->GetForm("Form360PanoDetail"), nullptr) << "queued: after the asking handler";
    QCoreApplication::processEvents();
    auto *pano = qobject_cast<Form360PanoDetail *>(overlay->GetForm("Form360PanoDetail"));
    ASSERT_NE(pano, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(pano->isVisible());
    EXPECT_EQ(pano->PanoramaId(), 5);

    // Another key: its form shows alone; the first hears the refresh and ignores it.
    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName("FormUserShare", "second");
    QCoreApplication::processEvents();
    auto *charge = qobject_cast<FormUserShare *>(overlay->GetForm("FormUserShare"));
    ASSERT_NE(charge, nullptr);
    EXPECT_TRUE(charge->isVisible());
    EXPECT_FALSE(pano->isVisible());
    EXPECT_EQ(pano->PanoramaId(), 5);
    EXPECT_EQ(charge->shareIds(), "second");

    // Made once; a close hides the overlay and keeps the form.
    emit charge->signal_close_clicked();
    EXPECT_FALSE(overlay->isVisible());
    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName("Form360PanoDetail", R"({"id":9,"type":2})");
    QCoreApplication::processEvents();
    EXPECT_EQ(overlay->GetForm("Form360PanoDetail"), pano);
    EXPECT_EQ(pano->PanoramaId(), 9);

    // An unknown key makes nothing and shows the overlay with the last form.
    overlay->Slot_CloseStageLevelWidgetsContainer();
    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName("NoSuchForm", "x");
    QCoreApplication::processEvents();
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(pano->isVisible());
    EXPECT_EQ(overlay->GetForm("NoSuchForm"), nullptr);
    EXPECT_EQ(pano->PanoramaId(), 9);
}

TEST_F(MainWindowTrayTest, TheTitleBarHearsItsNickAndAvatarKeys)
{
    TopBar *bar = window->topBar();
    const QString longNick = QString::fromUtf8("演示设计师室内空间工作室");
    bar->SetNickText(longNick);
    EXPECT_NE(bar->nickLabel()->text(), longNick) << "shortened to 20 units";
    EXPECT_TRUE(bar->nickLabel()->text().startsWith(QString::fromUtf8("演示设计师")));
    UiDriverManager::instance()->Slot_GenericReloadUIByKeyName("TopBar/Nick", longNick);
    EXPECT_EQ(bar->nickLabel()->text(), longNick);
    UiDriverManager::instance()->Slot_GenericReloadUIByKeyName("TopBar/Avatar", QString());
    EXPECT_TRUE(bar->avatar()->shownFile().isEmpty());
    // The default picture and the round mask are pictures of the resource set.
    EXPECT_TRUE(QFile::exists(bar->avatar()->defaultPicture())) << bar->avatar()->defaultPicture().toStdString();
    EXPECT_TRUE(QFile::exists(bar->avatar()->maskPicture())) << bar->avatar()->maskPicture().toStdString();
}

// Where the screen blends translucent windows the main window is 1130 x 760
// with the shadow in its 5-pixel border; where it cannot (an X server without
// a compositing manager shows the shadow black) it is its opaque 1120 x 750
// panel and the plate's top row above it, the rounded corners cut from the
// window itself.
TEST_F(MainWindowTest, TheShadowsBorderIsThereOnlyWhereTheScreenBlends)
{
    const struct
    {
        bool blends;
        QSize size;
        int margin;
    } cases[] = {{true, {1130, 760}, 5}, {false, {1120, 751}, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.blends);
        ScreenBlendingAnswer answer(c.blends);
        MainWindow window(nullptr, false);
        EXPECT_TRUE(window.InitWindow());
        EXPECT_TRUE(window.BuildContent());
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(window.isShadowed(), c.blends);
        EXPECT_EQ(window.size(), c.size);
        EXPECT_EQ(window.GetRestoreRect().size(), c.size);
        EXPECT_EQ(window.testAttribute(Qt::WA_TranslucentBackground), c.blends);
        EXPECT_EQ(window.topBar()->mapTo(&window, QPoint()).x(), c.margin);
        // The plate's top row above the panel, the panel whole in the window.
        const QWidget *plate = window.findChild<QWidget *>("mainBackPlate");
        ASSERT_NE(plate, nullptr);
        EXPECT_EQ(plate->pos(), QPoint(c.margin, c.margin));
        const QRect panel(window.topBar()->mapTo(&window, QPoint()), QSize(1120, 750));
        EXPECT_EQ(panel.topLeft(), QPoint(c.margin, c.margin + 1));
        EXPECT_TRUE(QRect(QPoint(), window.size()).contains(panel));
        const QRegion mask = window.mask();
        if (c.blends) {
            EXPECT_TRUE(mask.isEmpty());
        } else {
            EXPECT_FALSE(mask.contains(QPoint(0, 0)));
            EXPECT_FALSE(mask.contains(QPoint(1119, 750)));
            EXPECT_TRUE(mask.contains(QPoint(5, 5)));
            EXPECT_TRUE(mask.contains(QPoint(560, 0)));
            EXPECT_TRUE(mask.contains(QPoint(1119, 375)));
        }
        window.hide();
        DropLoginWindow();
    }
}

} // namespace

#include "MainWindowTest.moc"
