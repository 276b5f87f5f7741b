// VOQVR_Banner: the login window's banner page, in a program of its own.
//
//   VOQVR_Banner --url ADDRESS --size WIDTHxHEIGHT [--page-x X]
//
// Started by VOQVR (login/banner/BannerProgram) with its standard input and
// output on pipes of VOQVR's. It shows the page at ADDRESS (http or https) in
// a window of the given size, tells VOQVR that window's id, the page's loads
// and its clicked links on standard output (BannerChannel), and VOQVR takes
// the window into its login window. The web engine starts here, so VOQVR's
// own window goes on answering while it does. It ends when its standard
// input ends: VOQVR closed it, or VOQVR is gone.
//
// Where the engine cannot start (as root with its sandbox on, without an
// OpenGL context) it says so ("refused") and ends; VOQVR shows its notice.

#include "banner/BannerWindow.h"
#include "login/banner/BannerChannel.h"
#include "webengine/WebEngineEntry.h"
#include "widgets/kit/web/WebEngineStartCheck.h"

#include <QApplication>
#include <QUrl>
#include <QX11Info>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// How much nicer the banner is than the program that started it: a
// processor's share of about a third of the login window's GUI thread's
// where both wait for one.
constexpr int kGivesWay = 5;

struct Arguments
{
    QUrl url;
    QSize size;
    int pageX = 0;
};

// How long the window may take to end once VOQVR is gone.
constexpr int kEndMs = 3000;

// Its input ends when VOQVR closes it or ends: then so does this program.
// Watched on a thread of its own, so that a window stuck in a call that
// never returns (a graphics driver) cannot keep the program past VOQVR:
// asked to end, it has kEndMs to do so by itself.
void WatchInput()
{
    std::thread([] {
        char bytes[256];
        for (;;) {
            const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (n > 0 || (n < 0 && errno == EINTR))
                continue;
            break;
        }
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        std::this_thread::sleep_for(std::chrono::milliseconds(kEndMs));
        ::_exit(0);
    }).detach();
}

bool Read(const QStringList &list, Arguments *arguments)
{
    for (int i = 1; i + 1 < list.size(); i += 2) {
        const QString &name = list.at(i);
        const QString &value = list.at(i + 1);
        if (name == QLatin1String("--url")) {
            arguments->url = QUrl(value, QUrl::StrictMode);
        } else if (name == QLatin1String("--size")) {
            const QStringList sides = value.split(QLatin1Char('x'));
            bool wide = false;
            bool high = false;
            if (sides.size() == 2)
                arguments->size = QSize(sides.at(0).toInt(&wide), sides.at(1).toInt(&high));
            if (!wide || !high)
                return false;
        } else if (name == QLatin1String("--page-x")) {
            bool ok = false;
            arguments->pageX = value.toInt(&ok);
            if (!ok)
                return false;
        } else {
            return false;
        }
    }
    const QString scheme = arguments->url.scheme();
    return list.size() % 2 == 1 && arguments->url.isValid() && !arguments->url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && arguments->size.width() > 0 && arguments->size.width() <= 4096 && arguments->size.height() > 0
           && arguments->size.height() <= 4096 && arguments->pageX <= 0 && arguments->pageX > -arguments->size.width();
}

} // namespace

int main(int argc, char **argv)
{
    // The channel is standard output as VOQVR gave it, kept apart from here
    // on: whatever else writes to standard output (the engine, a library, a
    // page's console) goes to standard error, so nothing but this program's
    // own lines reaches VOQVR. Not inherited by the engine's processes.
    const int channel = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
    // A write to a channel whose reader is gone fails instead of ending the
    // program: the window then ends itself.
    std::signal(SIGPIPE, SIG_IGN);
    // The banner gives way to the window it lies in: on a busy machine the
    // login window's GUI thread comes first, and the engine's processes
    // (started from here, they inherit it) take what is left.
    errno = 0;
    const int niceness = ::getpriority(PRIO_PROCESS, 0);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, 0, niceness + kGivesWay);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // No shader cache written into the user's folders.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    QApplication app(argc, argv);

    Arguments arguments;
    if (channel < 0 || !Read(QCoreApplication::arguments(), &arguments)) {
        std::fprintf(stderr, "usage: VOQVR_Banner --url http(s)://ADDRESS --size WIDTHxHEIGHT [--page-x X<=0]\n");
        return 2;
    }
    // The engine would end this program where it cannot start; it is not
    // started then, and VOQVR is told why.
    const QString refusal = WebEngineStartCheck::Refusal(WebEngineStartCheck::Gather());
    auto tell = [channel](const QByteArray &line) { return ::write(channel, line.constData(), size_t(line.size())); };
    if (!refusal.isEmpty()) {
        tell(BannerChannel::RefusedLine(refusal));
        return 3;
    }

    WatchInput();

    WebEngineFace *face = voq_webengine_face();
    auto window = std::make_unique<BannerWindow>(face, channel, arguments.size, arguments.pageX);
    window->show();
    // The window is told once the X server has it whole: VOQVR asks the
    // server whose it is as soon as it hears of it.
    if (QX11Info::isPlatformX11()) {
        xcb_connection_t *connection = QX11Info::connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    // Nobody reads it any more: VOQVR is gone.
    if (!window->Tell(BannerChannel::WindowLine(quint32(window->winId()))))
        return 0;
    window->Load(arguments.url);
    const int code = app.exec();
    // No page may outlive the application object: the page and the window
    // go first.
    face->ReleasePages();
    window.reset();
    // Then the program ends at once. The engine's own end (its browser
    // side's shutdown) keeps nothing for a banner and would only hold VOQVR,
    // which reaps this program; the engine's processes end as their
    // channels to this one close.
    std::fflush(nullptr);
    ::_exit(code);
}
