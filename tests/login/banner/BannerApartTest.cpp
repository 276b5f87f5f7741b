// The login window's banner on a real X display: the program started as a
// person starts it (its own HOME, against the stand-in platform, on an Xvfb
// of the test's), its banner program beside it. The web engine starts in the
// banner program, never in the program, whose login window holds the
// banner's window; the banner goes with the program, however it ends, and
// with the sign-in. Its links reach the desktop's opener only on a person's
// click, and a banner that hangs gives the cards back.

#include "platform-sim/UpdateRoutes.h"
#include "platform-sim/WebState.h"
#include "support/QStringPrinter.h"
#include "support/SimServer.h"
#include "support/Xdotool.h"
#include "support/XvfbDisplay.h"
#include "tests/app/startup/StartupTestSupport.h"

#include <QDirIterator>
#include <QProcess>
#include <QTextCodec>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>

using namespace startuptest;

namespace {

// The ids of the processes whose parent is `parent` and whose name is `name`.
QList<qint64> ChildrenNamed(qint64 parent, const QByteArray &name)
{
    QList<qint64> found;
    QDirIterator proc("/proc", QDir::Dirs | QDir::NoDotAndDotDot);
    while (proc.hasNext()) {
        bool number = false;
        const qint64 pid = proc.next().section('/', -1).toLongLong(&number);
        if (!number)
            continue;
        const QByteArray stat = ReadFile(QString("/proc/%1/stat").arg(pid));
        const int open = stat.indexOf('(');
        const int close = stat.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        const QList<QByteArray> rest = stat.mid(close + 2).split(' ');
        if (stat.mid(open + 1, close - open - 1) == name && rest.size() > 1 && rest.at(1).toLongLong() == parent)
            found << pid;
    }
    return found;
}

// The process's niceness (the 19th field of its stat).
int Niceness(qint64 pid)
{
    const QByteArray stat = ReadFile(QString("/proc/%1/stat").arg(pid));
    const QList<QByteArray> rest = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return rest.size() > 16 ? rest.at(16).toInt() : 0;
}

// Gone, or ended and waiting only to be reaped by whoever took it over.
bool ProcessGone(qint64 pid)
{
    const QByteArray stat = ReadFile(QString("/proc/%1/stat").arg(pid));
    const int close = stat.lastIndexOf(')');
    return stat.isEmpty() || (close >= 0 && stat.mid(close + 2, 1) == "Z");
}

// What the X server says of the windows: each window's maker (_NET_WM_PID),
// parent and whether it can be seen.
class XWindows
{
public:
    explicit XWindows(const QByteArray &display) : m_connection(xcb_connect(display.constData(), nullptr))
    {
        static const char kName[] = "_NET_WM_PID";
        if (xcb_connection_has_error(m_connection))
            return;
        if (xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
                m_connection, xcb_intern_atom(m_connection, 0, sizeof kName - 1, kName), nullptr)) {
            m_pidAtom = atom->atom;
            std::free(atom);
        }
    }
    ~XWindows() { xcb_disconnect(m_connection); }

    // A window made by `maker` whose parent was made by `holder`, seen on the
    // screen; 0 when there is none.
    xcb_window_t HeldWindow(qint64 maker, qint64 holder)
    {
        if (xcb_connection_has_error(m_connection) || m_pidAtom == XCB_ATOM_NONE)
            return 0;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        return Find(root, 0, maker, holder);
    }

private:
    qint64 Maker(xcb_window_t window)
    {
        xcb_get_property_reply_t *property = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        qint64 pid = 0;
        if (property && property->format == 32 && xcb_get_property_value_length(property) == 4)
            pid = *static_cast<quint32 *>(xcb_get_property_value(property));
        std::free(property);
        return pid;
    }

    bool Viewable(xcb_window_t window)
    {
        xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    xcb_window_t Find(xcb_window_t window, xcb_window_t parent, qint64 maker, qint64 holder)
    {
        if (parent != 0 && Maker(window) == maker && Maker(parent) == holder && Viewable(window))
            return window;
        xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        xcb_window_t found = 0;
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i)
            found = Find(children[i], window, maker, holder);
        std::free(tree);
        return found;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_pidAtom = XCB_ATOM_NONE;
};

class BannerApartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!display.isInstalled())
            GTEST_SKIP() << display.whyNot().toStdString();
        ASSERT_TRUE(display.isRunning()) << display.whyNot().toStdString();
        ASSERT_TRUE(server.isRunning());
        // This very version published: the start goes on past the update check.
        sim::publishUpdate(server.sim(), 1, 1, 7, 6, 0, 0, "same");
        ASSERT_TRUE(run.Prepare(server.origin()));
        ASSERT_TRUE(CopyProgram(VOQ_WEBENGINE_LIBRARY, run.prog + "libvoq_webengine.so"));
    }

    // The program on the test's X display, as the roads start it, its pages
    // drawn in software as in every test (the test main's QT_QUICK_BACKEND:
    // a sanitized program's stack walks would meet the OpenGL driver's
    // compiler in the middle of its own).
    void Start(QProcess &program)
    {
        QProcessEnvironment env = run.Environment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", QString::fromLatin1(display.name()));
        // No session bus, as in every test: with a display and no address,
        // the bus library would start one for that display (a fork, then
        // dbus-launch), which a sanitized program's fork never gets to.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + run.dir.path() + "/no-session-bus");
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(run.prog + run.name, QStringList());
    }

    QString Log() const
    {
        return QTextCodec::codecForName("GBK")->toUnicode(ReadFile(run.Data() + "LOG_TEXT/test_log.pk"));
    }

    bool EngineLoadedIn(qint64 pid) const
    {
        return ReadFile(QString("/proc/%1/maps").arg(pid)).contains("libQt5WebEngineCore");
    }

    // The program started with the built banner program beside it, until
    // the login window holds the banner's window: the banner program's id,
    // or 0 when that did not come.
    qint64 StartHoldingTheBanner(QProcess &program)
    {
        if (!CopyProgram(BuiltProgram("VOQVR_Banner"), run.prog + "VOQVR_Banner"))
            return 0;
        Start(program);
        if (!program.waitForStarted())
            return 0;
        const qint64 pid = program.processId();
        QList<qint64> banners;
        XWindows windows(display.name());
        const bool held = WaitUntil(
            [&] {
                banners = ChildrenNamed(pid, "VOQVR_Banner");
                return banners.size() == 1 && windows.HeldWindow(banners.first(), pid) != 0;
            },
            kOtherProcessBoundMs);
        return held ? banners.first() : 0;
    }

    // The desktop's opener as the program finds it (xdg-open on its PATH):
    // it opens nothing and writes each address it is asked to open, a line
    // each, into the file Opened() names.
    bool RecordOpener()
    {
        const QString folder = run.dir.path() + "/opener/";
        if (!QDir().mkpath(folder)
            || !WriteFile(folder + "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + Opened().toUtf8() + "'\n"))
            return false;
        QFile::setPermissions(folder + "xdg-open", QFile::ReadOwner | QFile::ExeOwner);
        run.extraEnvironment.insert("PATH", folder + ":" + qEnvironmentVariable("PATH"));
        return true;
    }
    QString Opened() const { return run.dir.path() + "/opened.txt"; }
    QStringList OpenedAddresses() const
    {
        return QString::fromUtf8(ReadFile(Opened())).split('\n', Qt::SkipEmptyParts);
    }

    // Where the login window's body (the panel's corner) lies on the screen:
    // the window is its body where no compositing manager blends its shadow.
    QPoint LoginBody()
    {
        const QString window = XdotoolFindWindow("^登录$");
        const QRect at = XdotoolWindowGeometry(window);
        const int inset = at.width() == 1130 ? 5 : 0;
        return at.topLeft() + QPoint(inset, inset);
    }

    XvfbDisplay display{"1366x768x24"};
    SimServer server{SimServer::Demo};
    ProgramRun run;
};

TEST_F(BannerApartTest, TheLoginWindowHoldsTheBannersOwnProgramAndTheEngineNeverStartsInIt)
{
    // The banner program runs beside it, started by it, and once its page
    // has loaded its window is seen inside the program's login window.
    QProcess program;
    const qint64 banner = StartHoldingTheBanner(program);
    ASSERT_NE(banner, 0) << Log().toStdString();
    const qint64 pid = program.processId();
    EXPECT_GE(server.sim().hits("/www/banner/for/login"), 1);
    EXPECT_FALSE(EngineLoadedIn(pid)) << "the web engine started in the program";
    EXPECT_TRUE(EngineLoadedIn(banner));
    EXPECT_GT(Niceness(banner), Niceness(pid)) << "the banner gives way to the login window";
    EXPECT_EQ(program.state(), QProcess::Running);

    // The program gone without a word (no end of its own ran), the banner
    // program sees its input end and ends.
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(banner); }, kOtherProcessBoundMs));
}

// A banner program that ends by itself (it crashed, someone killed it) after
// its window was held: the program goes on, and says so once.
TEST_F(BannerApartTest, ABannerThatEndsLeavesTheProgramGoingOn)
{
    QProcess program;
    const qint64 banner = StartHoldingTheBanner(program);
    ASSERT_NE(banner, 0) << Log().toStdString();
    const qint64 pid = program.processId();
    ::kill(pid_t(banner), SIGKILL);
    const QString told = "the banner program failed: it ended";
    ASSERT_TRUE(WaitUntil([&] { return Log().contains(told); }, kOtherProcessBoundMs)) << Log().toStdString();
    // Reaped by the program, which runs on without an engine of its own.
    EXPECT_TRUE(WaitUntil([&] { return ChildrenNamed(pid, "VOQVR_Banner").isEmpty(); }, kOtherProcessBoundMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_FALSE(EngineLoadedIn(pid));
    EXPECT_EQ(Log().count(told), 1);
    program.kill();
    program.waitForFinished();
}

// A banner program that says the engine cannot start there (as the real one
// does as root with the engine's sandbox on): the program logs why, goes on,
// and starts no engine of its own in its place.
TEST_F(BannerApartTest, ABannerThatCannotStartIsToldAndTheProgramGoesOn)
{
    ASSERT_TRUE(WriteFile(run.prog + "VOQVR_Banner",
                          "#!/bin/sh\nprintf 'refused running%%20as%%20root\\n'\nexec cat > /dev/null\n"));
    ASSERT_TRUE(QFile::setPermissions(run.prog + "VOQVR_Banner", QFile::ReadOwner | QFile::ExeOwner));
    QProcess program;
    Start(program);
    ASSERT_TRUE(program.waitForStarted());
    const QString told = "the web engine cannot start there: running as root";
    ASSERT_TRUE(WaitUntil([&] { return Log().contains(told); }, kOtherProcessBoundMs)) << Log().toStdString();
    // Still running, and asked for no engine of its own.
    QCoreApplication::processEvents();
    EXPECT_EQ(program.state(), QProcess::Running);
    EXPECT_FALSE(EngineLoadedIn(program.processId()));
    EXPECT_EQ(Log().count(told), 1);
    program.kill();
    program.waitForFinished();
}

// The banner is the server's page: its script clicking its own links (in the
// page and in a frame of it, and one at the press) opens nothing, and a
// person's click on its link (real input from the X server, into the banner
// program's window inside the login window) opens that one address.
TEST_F(BannerApartTest, ABannersOwnClicksOpenNothingAndAPersonsClickItsOneAddress)
{
    sim::serveClickingLoginBanner(server.sim());
    ASSERT_TRUE(RecordOpener());
    QProcess program;
    const qint64 banner = StartHoldingTheBanner(program);
    ASSERT_NE(banner, 0) << Log().toStdString();
    const auto told = [&](const char *frame) {
        for (const auto &r : server.sim().requestsTo("/www/banner/for/login/clicked")) {
            if (r.param("frame") == frame)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(WaitUntil([&] { return told("main") && told("inner"); }, kOtherProcessBoundMs));

    // "访问官网" in the banner's place (its page drawn from 5 pixels left of it).
    const QPoint site = LoginBody() + QPoint(230 - 5 + 70, 230 + 20);
    RunXdotool({"mousemove", "--sync", QString::number(site.x()), QString::number(site.y()), "click", "1"});
    ASSERT_TRUE(WaitUntil([&] { return !OpenedAddresses().isEmpty(); }, kOtherProcessBoundMs)) << Log().toStdString();
    EXPECT_EQ(OpenedAddresses(), QStringList{"https://www.example.com/voqvr/"});
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(banner); }, kOtherProcessBoundMs));
}

// A banner program that hangs before its page has loaded (stopped here; its
// server is slow besides): once its bound (the shipped one) has passed, the
// login window logs that the cards show and the banner's place stays covered
// (no failure text for a banner still loading), and goes on.
TEST_F(BannerApartTest, AHungBannerGivesTheCardsBackAndKeepsItsPlaceCovered)
{
    sim::Fault late;
    late.kind = sim::Fault::Kind::Slow;
    late.delayMs = 10 * kOtherProcessBoundMs;
    late.times = -1;
    server.sim().addFault("/www/banner/for/login", late);
    ASSERT_TRUE(CopyProgram(BuiltProgram("VOQVR_Banner"), run.prog + "VOQVR_Banner"));
    QProcess program;
    Start(program);
    ASSERT_TRUE(program.waitForStarted());
    const qint64 pid = program.processId();
    QList<qint64> banners;
    ASSERT_TRUE(WaitUntil([&] { return (banners = ChildrenNamed(pid, "VOQVR_Banner")).size() == 1; },
                          kOtherProcessBoundMs))
        << Log().toStdString();
    ::kill(pid_t(banners.first()), SIGSTOP);
    const QString told =
        "the banner page has not loaded within 5000 ms; the cards show, the banner's place stays covered while it loads";
    EXPECT_TRUE(WaitUntil([&] { return Log().contains(told); }, kOtherProcessBoundMs)) << Log().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(program.state(), QProcess::Running);
    ::kill(pid_t(banners.first()), SIGCONT);
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(WaitUntil([&] { return ProcessGone(banners.first()); }, kOtherProcessBoundMs));
}

// The banner program runs only while the login window shows: a sign-in
// (typed into the window, as a person signs in) ends it.
TEST_F(BannerApartTest, TheSignInEndsTheBannerProgram)
{
    QProcess program;
    const qint64 banner = StartHoldingTheBanner(program);
    ASSERT_NE(banner, 0) << Log().toStdString();
    const qint64 pid = program.processId();
    const QPoint body = LoginBody();
    // The account and password fields of the login form (its column starts
    // 820 pixels into the body, the form 240 down).
    for (const auto &field : {std::make_pair(QPoint(820 + 150, 240 + 110), QString("demo")),
                              std::make_pair(QPoint(820 + 150, 240 + 173), QString("demo123"))}) {
        const QPoint at = body + field.first;
        RunXdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
        RunXdotool({"key", "ctrl+a", "BackSpace"});
        RunXdotool({"type", "--delay", "30", field.second});
    }
    RunXdotool({"key", "Return"});
    ASSERT_FALSE(XdotoolFindWindow("^Nimbrel$").isEmpty()) << "signed in: the main window shows";
    EXPECT_TRUE(WaitUntil([&] { return ChildrenNamed(pid, "VOQVR_Banner").isEmpty(); }, kOtherProcessBoundMs))
        << Log().toStdString();
    EXPECT_TRUE(ProcessGone(banner));
    EXPECT_TRUE(Log().contains("LoginScenePublic: the banner ends while the panel is hidden"));
    program.kill();
    program.waitForFinished();
}

} // namespace
