// Start-up of VOQVR to its first window's show (the login window; the main
// window itself is shown after sign-in), against an empty Qt Widgets program
// showing one window, both as whole processes on the offscreen platform.
//
// The program runs unchanged: a probe loaded with LD_PRELOAD ends a process
// the moment its first top-level window is shown (support/StartupProbe.cpp)
// and names that window's class; the same probe ends the empty program. VOQVR talks to the
// stand-in platform started here (its start-up update check waits for the
// answer), under a name and ports of its own so other copies on the machine
// do not count (its copy has a name of its own).
//
// Cold: a new home folder every run (the first start: data folder, store and
// settings made). Warm: the home folder of an earlier run. Pairs alternate
// which side runs first. Targets: warm <= 1.5x, cold <= 2x the empty
// program; the cold median is printed before the last line, which is the
// warm median.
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
        m_ready = QFile::copy(QStringLiteral(VOQ_PROGRAM), m_program)
                  && QFile::setPermissions(m_program, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                          | QFileDevice::ExeOwner);
        QFile ini(work + QStringLiteral("/servers.ini"));
        m_ready = m_ready && ini.open(QIODevice::WriteOnly)
                  && ini.write(QByteArray("[servers]\norigin=") + origin.c_str() + "\n") > 0;
        m_ports = FreePorts();
    }

    bool Ready() const { return m_ready; }

    // Seconds to the probe's exit, or -1: at the main window's first show,
    // or at the application object when toApplication is set.
    double Program(const QString &home, bool toApplication = false, std::string *shown = nullptr) const
    {
        MakeHome(home);
        const std::string h = home.toStdString();
        const bench::ChildResult r = bench::RunChild(
            {m_program.toStdString()},
            {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config", "XDG_DATA_HOME=" + h + "/.local/share",
             "XDG_RUNTIME_DIR=" + h, "VOQVR_TWINS_PORTS=" + m_ports,
             "VOQVR_SERVERS_INI=" + (m_work + QStringLiteral("/servers.ini")).toStdString(), "QT_QPA_PLATFORM=offscreen",
             "LD_PRELOAD=" VOQ_PROBE, "VOQ_PROBE_CLASS=",
             std::string("VOQ_PROBE_AT=") + (toApplication ? "application" : "")});
        // The program prints lines of its own; the probe's is the last.
        const size_t at = r.allOutput.rfind("shown");
        if (shown && at != std::string::npos)
            *shown = r.allOutput.substr(at + 6, r.allOutput.find('\n', at) - at - 6);
        return r.ok && at != std::string::npos ? r.seconds : -1;
    }

    double Empty(const QString &home, bool toApplication = false) const
    {
        MakeHome(home);
        const std::string h = home.toStdString();
        const bench::ChildResult r = bench::RunChild(
            {VOQ_EMPTY_PROGRAM}, {"HOME=" + h, "XDG_RUNTIME_DIR=" + h, "QT_QPA_PLATFORM=offscreen",
                                  "LD_PRELOAD=" VOQ_PROBE, "VOQ_PROBE_CLASS=",
                                  std::string("VOQ_PROBE_AT=") + (toApplication ? "application" : "")});
        return r.ok && r.allOutput.find("shown") != std::string::npos ? r.seconds : -1;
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
    std::string firstWindow;
    if (runner.Program(warmHome, false, &firstWindow) < 0) {
        std::fprintf(stderr, "the program showed no window\n");
        return 1;
    }
    std::printf("the program's first window: %s\n", firstWindow.c_str());

    // Where the time goes before the program's own code runs: loading the
    // program and its libraries, to the application object.
    bench::Pairs loading("to the application object", "s");
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, empty = -1;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) == bench::Pairs::OursFirst(i))
                ours = runner.Program(warmHome, true);
            else
                empty = runner.Empty(work.path() + QStringLiteral("/empty"), true);
        }
        if (ours < 0 || empty < 0) {
            std::fprintf(stderr, "a start failed\n");
            return 1;
        }
        loading.Add(ours, empty);
    }

    bench::Pairs cold("cold start (first start)", "s");
    bench::Pairs warm("warm start", "s");
    int coldRun = 0;
    for (bench::Pairs *pairsOf : {&cold, &warm}) {
        for (int i = 0; i < pairs; ++i) {
            double ours = -1, empty = -1;
            for (int side = 0; side < 2; ++side) {
                if ((side == 0) == bench::Pairs::OursFirst(i)) {
                    const QString home = pairsOf == &cold
                                             ? work.path() + QStringLiteral("/cold%1").arg(++coldRun)
                                             : warmHome;
                    ours = runner.Program(home);
                } else {
                    empty = runner.Empty(work.path() + QStringLiteral("/empty"));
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
    std::printf("targets: warm <= 1.5x, cold <= 2x the empty program; the last line is the warm median\n");
    bench::PrintRatio(warm.MedianRatio());
    return 0;
}
