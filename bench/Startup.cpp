// Start-up of VOQVR to the end of its first window's first paint (the login
// window; the main window itself is shown after sign-in), against an empty Qt
// Widgets program painting one window, both as whole processes on the
// offscreen platform, both ended the same way.
//
// The program runs unchanged: a probe loaded with LD_PRELOAD ends a process
// when the first paint of its first top-level window is over
// (support/StartupProbe.cpp) and names that window's class; the same probe
// ends the empty program. The probe also counts fsync and fdatasync calls: a
// first start's count, up to 2 s after its first paint (the work left until
// after the paint has run by then), is printed (target <= 10). VOQVR talks to the
// stand-in platform started here (its start-up update check waits for the
// answer), under a name and ports of its own so other copies on the machine
// do not count (its copy has a name of its own).
//
// Cold: a new home folder every run (the first start: data folder, store and
// settings made). Warm: the home folder of an earlier run. Pairs alternate
// which side runs first. Targets: cold and warm <= 3x the empty program; the
// cold median is printed before the last line, which is the warm median.
//
//   bench_Startup [pairs]

#include "platform-sim/PlatformSim.h"
#include "bench/support/BenchPairs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Two UDP ports free now, for the single-instance channel.
std::string FreePorts()
{
    QUdpSocket a, b;
    if (!a.bind(QHostAddress(QHostAddress::LocalHost), 0) || !b.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return "38333,38338";
    return std::to_string(a.localPort()) + "," + std::to_string(b.localPort());
}

// A home folder that also serves as the runtime folder (private, as Qt wants).
void MakeHome(const QString &home)
{
    QDir().mkpath(home);
    QFile::setPermissions(home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Where the probe ends a process.
enum class EndAt { Application, FirstPaint, Settled };

const char *ProbeAt(EndAt at)
{
    switch (at) {
    case EndAt::Application: return "VOQ_PROBE_AT=application";
    case EndAt::Settled: return "VOQ_PROBE_AT=settled";
    default: return "VOQ_PROBE_AT=";
    }
}

// The probe's line: "shown <class> syncs=<n>".
struct Probed
{
    double seconds = -1;
    std::string window;
    int syncs = -1;
};

Probed ReadProbe(const bench::ChildResult &r)
{
    Probed p;
    // The program prints lines of its own; the probe's is the last.
    const std::string line = bench::LastLineStarting(r.allOutput, "shown");
    if (!r.ok || line.empty())
        return p;
    p.seconds = r.seconds;
    const size_t syncs = line.rfind(" syncs=");
    if (syncs != std::string::npos) {
        p.syncs = std::atoi(line.c_str() + syncs + 7);
        p.window = line.size() > 6 && syncs > 6 ? line.substr(6, syncs - 6) : std::string();
    }
    return p;
}

class Runner
{
public:
    Runner(const QString &work, const std::string &origin) : m_work(work)
    {
        // A name of its own: copies of VOQVR that other work runs on this
        // machine are not counted as this one's running copies, nor it as theirs.
        m_name = QStringLiteral("VOQVRbench%1").arg(QCoreApplication::applicationPid());
        m_program = work + QStringLiteral("/prog/") + m_name;
        QDir().mkpath(work + QStringLiteral("/prog"));
        // The web engine's library beside it, where the program loads it from.
        m_ready = QFile::copy(QStringLiteral(VOQ_PROGRAM), m_program)
                  && QFile::setPermissions(m_program, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner)
                  && QFile::copy(QStringLiteral(VOQ_WEBENGINE), work + QStringLiteral("/prog/libvoq_webengine.so"));
        QFile ini(work + QStringLiteral("/servers.ini"));
        m_ready = m_ready && ini.open(QIODevice::WriteOnly)
                  && ini.write(QByteArray("[servers]\norigin=") + origin.c_str() + "\n") > 0;
        m_ports = FreePorts();
    }

    bool Ready() const { return m_ready; }

    // The program's run to where the probe ends it (seconds -1 when it failed).
    Probed Program(const QString &home, EndAt at = EndAt::FirstPaint) const
    {
        MakeHome(home);
        const std::string h = home.toStdString();
        return ReadProbe(bench::RunChild(
            {m_program.toStdString()},
            {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config", "XDG_DATA_HOME=" + h + "/.local/share",
             "XDG_RUNTIME_DIR=" + h, "VOQVR_TWINS_PORTS=" + m_ports,
             "VOQVR_SERVERS_INI=" + (m_work + QStringLiteral("/servers.ini")).toStdString(), "QT_QPA_PLATFORM=offscreen",
             "LD_PRELOAD=" VOQ_PROBE, "VOQ_PROBE_CLASS=", ProbeAt(at)}));
    }

    Probed Empty(const QString &home, EndAt at = EndAt::FirstPaint) const
    {
        MakeHome(home);
        const std::string h = home.toStdString();
        return ReadProbe(bench::RunChild(
            {VOQ_EMPTY_PROGRAM}, {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config", "XDG_DATA_HOME=" + h + "/.local/share",
                                  "XDG_RUNTIME_DIR=" + h, "QT_QPA_PLATFORM=offscreen", "LD_PRELOAD=" VOQ_PROBE,
                                  "VOQ_PROBE_CLASS=", ProbeAt(at)}));
    }

private:
    QString m_work;
    QString m_name;
    QString m_program;
    std::string m_ports;
    bool m_ready = false;
};

} // namespace

int main(int argc, char **argv)
{
    // The login window's banner is a web view: on the offscreen platform its
    // engine draws with the software renderer only, and as root it runs only
    // without its sandbox (as tools/run.sh starts the program).
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 9;
    bench::PrintLoad();

    sim::PlatformSim server;
    server.server().set_tcp_nodelay(true);
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    server.loadDemoData();
    QTemporaryDir work;
    Runner runner(work.path(), server.origin());
    if (!runner.Ready()) {
        std::fprintf(stderr, "cannot prepare the program\n");
        return 1;
    }
    const QString warmHome = work.path() + QStringLiteral("/warm");
    // The first start, to 2 s after its first paint: the warm runs' home, and
    // the syncs a first start makes.
    const Probed first = runner.Program(warmHome, EndAt::Settled);
    if (first.seconds < 0) {
        std::fprintf(stderr, "the program painted no window\n");
        return 1;
    }
    std::printf("the program's first window: %s\n", first.window.c_str());
    std::printf("fsync/fdatasync calls of a first start, to 2 s after the first paint: %d (target <= 10)\n",
                first.syncs);
    const Probed second = runner.Program(warmHome, EndAt::Settled);
    std::printf("fsync/fdatasync calls of a second start, to 2 s after the first paint: %d\n", second.syncs);

    // Where the time goes before the program's own code runs: loading the
    // program and its libraries, to the application object.
    bench::Pairs loading("to the application object", "s");
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, empty = -1;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == bench::Pairs::OursFirst(i))
                ours = runner.Program(warmHome, EndAt::Application).seconds;
            else
                empty = runner.Empty(work.path() + QStringLiteral("/empty"), EndAt::Application).seconds;
        }
        if (ours < 0 || empty < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        loading.Add(ours, empty);
    }

    bench::Pairs cold("cold start to the first paint's end", "s");
    bench::Pairs warm("warm start to the first paint's end", "s");
    int coldRun = 0;
    for (bench::Pairs *pairsOf : {&cold, &warm}) {
        for (int i = 0; i < pairs; ++i) {
            double ours = -1, empty = -1;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == bench::Pairs::OursFirst(i)) {
                    const QString home = pairsOf == &cold
                                             ? work.path() + QStringLiteral("/cold%1").arg(++coldRun)
                                             : warmHome;
                    ours = runner.Program(home).seconds;
                } else {
                    empty = runner.Empty(work.path() + QStringLiteral("/empty")).seconds;
                }
            }
            if (ours < 0 || empty < 0) {
                std::fprintf(stderr, "a start failed\n");
                return 1;
            }
            pairsOf->Add(ours, empty);
        }
    }
    server.stop();
    std::printf("\n");
    loading.PrintSummary();
    cold.PrintSummary();
    warm.PrintSummary();
    std::printf("targets: cold and warm <= 3x the empty program; the last line is the warm median\n");
    bench::PrintRatio(warm.MedianRatio());
    return 0;
}
