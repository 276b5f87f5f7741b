// Start-up of VOQVR to the end of its first window's first paint (the login
// window; the main window itself is shown after sign-in), against an empty Qt
// Widgets program painting one window, both as whole processes, both ended
// the same way; on the offscreen platform and, when Xvfb is installed, on a
// real X server (an Xvfb started here, on a display number no other server
// holds).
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
// Every run gets an environment of the benchmark's own, nothing of the
// caller's: the same figures whoever runs it, with or without a DISPLAY.
//
// Cold: a new home folder every run (the first start: data folder, store and
// settings made), and the page cache dropped before each side of every pair
// alike (support/PageCache.h: as after a boot, or after large files pushed
// the programs' code out of memory; both sides then read their program and
// libraries from the disk, but for the pages other running programs keep
// mapped). That takes root: without it the output says so, and cold is the
// new home folder alone. Warm: the home folder of an earlier run, nothing
// dropped. Each cold pair also prints what each side's GUI thread read from
// the disk itself to its first paint (the probe's figures: its major faults,
// and its time waiting for the disk where the kernel keeps delay accounting,
// kernel.task_delayacct). Pairs alternate which side runs first. Targets:
// cold and warm <= 3x the empty program on the offscreen platform; on a real
// X server cold <= 1.1x and warm <= 1.3x; a first start's syncs <= 10; the
// last line is the worst of those figures, each over its target (<= 1: every
// target met; exit code 3 when one is missed).
//
// Second figure: the complete login window, its banner page shown (or its
// failure notice) after the web engine started and loaded it from the
// stand-in: the time from the start to the end of the paint that shows it,
// and its part after the first paint (no reference program).
//
//   bench_Startup [pairs]

#include "platform-sim/PlatformSim.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/PageCache.h"
#include "support/XvfbDisplay.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <unistd.h>

#include <algorithm>
#include <cstring>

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
enum class EndAt { Application, FirstPaint, Settled, Complete };

const char *ProbeAt(EndAt at)
{
    switch (at) {
    case EndAt::Application: return "VOQ_PROBE_AT=application";
    case EndAt::Settled: return "VOQ_PROBE_AT=settled";
    case EndAt::Complete: return "VOQ_PROBE_AT=complete";
    default: return "VOQ_PROBE_AT=";
    }
}

// The probe's line: "shown <class>[ complete_ms=<n>] syncs=<n> paint_ms=<n>".
struct Probed
{
    double seconds = -1;
    std::string window;
    int syncs = -1;
    long paintMs = -1;     // application object to the first paint's end
    long completeMs = -1;  // application object to the complete window's paint
    long majorFaults = -1;  // the GUI thread's pages read from the disk to the first paint
    long diskWaitMs = -1;   // its time waiting for the disk (-1: not kept by the kernel)
};

long Field(const std::string &line, const char *name)
{
    const size_t at = line.rfind(std::string(" ") + name + "=");
    return at == std::string::npos ? -1 : std::atol(line.c_str() + at + std::strlen(name) + 2);
}

Probed ReadProbe(const bench::ChildResult &r)
{
    Probed p;
    // The program prints lines of its own; the probe's is the last.
    const std::string line = bench::LastLineStarting(r.allOutput, "shown");
    if (!r.ok || line.empty())
        return p;
    p.seconds = r.seconds;
    p.syncs = int(Field(line, "syncs"));
    p.paintMs = Field(line, "paint_ms");
    p.completeMs = Field(line, "complete_ms");
    p.majorFaults = Field(line, "gui_major_faults");
    p.diskWaitMs = Field(line, "gui_disk_wait_ms");
    const size_t end = line.find(' ', 6);
    p.window = line.size() > 6 ? line.substr(6, end == std::string::npos ? std::string::npos : end - 6) : std::string();
    return p;
}

std::string DiskWait(const Probed &p)
{
    return p.diskWaitMs < 0 ? std::string("its wait not kept (kernel.task_delayacct=0)")
                            : std::to_string(p.diskWaitMs) + " ms waiting";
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
        // On the disk, so that a drop of the page cache takes them too.
        m_ready = m_ready && bench::pagecache::WriteBack(m_program.toStdString())
                  && bench::pagecache::WriteBack((work + QStringLiteral("/prog/libvoq_webengine.so")).toStdString())
                  && bench::pagecache::WriteBack(VOQ_EMPTY_PROGRAM) && bench::pagecache::WriteBack(VOQ_PROBE);
    }

    bool Ready() const { return m_ready; }

    // The program's run to where the probe ends it (seconds -1 when it failed).
    // The platform of the runs: "" the offscreen one, else an X display.
    void UseDisplay(const std::string &display) { m_display = display; }

    Probed Program(const QString &home, EndAt at = EndAt::FirstPaint) const
    {
        MakeHome(home);
        const std::string h = home.toStdString();
        std::vector<std::string> env = Platform(h);
        env.insert(env.end(), {"VOQVR_TWINS_PORTS=" + m_ports,
                               "VOQVR_SERVERS_INI=" + (m_work + QStringLiteral("/servers.ini")).toStdString(),
                               "VOQ_PROBE_COMPLETE=WebView", ProbeAt(at)});
        return ReadProbe(bench::RunChild({m_program.toStdString()}, env, std::string(), false));
    }

    Probed Empty(const QString &home, EndAt at = EndAt::FirstPaint) const
    {
        MakeHome(home);
        std::vector<std::string> env = Platform(home.toStdString());
        env.push_back(ProbeAt(at));
        return ReadProbe(bench::RunChild({VOQ_EMPTY_PROGRAM}, env, std::string(), false));
    }

private:
    // The whole environment of a run, the same whoever runs the benchmark:
    // nothing of the caller's (a DISPLAY set beside the offscreen platform
    // would have Qt open that display for OpenGL, a caller's variables would
    // change what the program and its libraries do).
    std::vector<std::string> Platform(const std::string &h) const
    {
        std::vector<std::string> env = {"PATH=/usr/local/bin:/usr/bin:/bin", "LANG=C.UTF-8",
                                        "HOME=" + h, "XDG_CONFIG_HOME=" + h + "/.config",
                                        "XDG_DATA_HOME=" + h + "/.local/share", "XDG_RUNTIME_DIR=" + h,
                                        "LD_PRELOAD=" VOQ_PROBE, "VOQ_PROBE_CLASS="};
        // As root the web engine runs only without its sandbox (as tools/run.sh
        // starts the program).
        if (geteuid() == 0)
            env.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
        // On the offscreen platform the engine draws with the software
        // renderer only; on X it draws as it does for a person.
        if (m_display.empty())
            env.insert(env.end(), {"QT_QPA_PLATFORM=offscreen", "QT_QUICK_BACKEND=software"});
        else
            env.insert(env.end(), {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + m_display});
        return env;
    }

    std::string m_display;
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

    // A real X server of its own, on a display number no other server holds.
    XvfbDisplay xvfb("1366x768x24");
    struct Platform
    {
        std::string name;
        std::string display;
        double coldTarget;  // over the empty program, at most
        double warmTarget;
    };
    std::vector<Platform> platforms = {{"offscreen", "", 3.0, 3.0}};
    if (xvfb.isRunning())
        platforms.push_back({"Xvfb " + xvfb.name().toStdString(), xvfb.name().toStdString(), 1.1, 1.3});
    else
        std::printf("no Xvfb (%s): the offscreen platform alone\n", qPrintable(xvfb.whyNot()));

    // Cold starts read the programs from the disk: the page cache is dropped
    // before each side of every cold pair.
    const std::string dropRefused = bench::pagecache::Refusal();
    const bool dropping = dropRefused.empty();
    if (dropping)
        std::printf("cold: a new home folder, and the page cache dropped before each side of every pair\n");
    else
        std::printf("cold: the page cache cannot be dropped here (%s): cold is a new home folder alone, the programs "
                    "read from memory\n",
                    dropRefused.c_str());

    std::vector<bench::Pairs> summaries;
    std::vector<std::string> completes;
    double worst = 0;  // the worst median over its platform's target
    std::vector<std::string> verdicts;
    int coldRun = 0;
    for (const Platform &platform : platforms) {
        runner.UseDisplay(platform.display);
        std::printf("\n%s:\n", platform.name.c_str());
        // Where the time goes before the program's own code runs: loading the
        // program and its libraries, to the application object.
        bench::Pairs loading(platform.name + ": to the application object", "s");
        bench::Pairs cold(platform.name + ": cold start to the first paint's end", "s");
        bench::Pairs warm(platform.name + ": warm start to the first paint's end", "s");
        for (bench::Pairs *pairsOf : {&loading, &cold, &warm}) {
            for (int i = 0; i < pairs; ++i) {
                double ours = -1, empty = -1;
                Probed oursProbed, emptyProbed;
                for (int side = 0; side < 2; ++side) {
                    const EndAt at = pairsOf == &loading ? EndAt::Application : EndAt::FirstPaint;
                    if (pairsOf == &cold && dropping && !bench::pagecache::Drop()) {
                        std::fprintf(stderr, "the page cache could not be dropped\n");
                        return 1;
                    }
                    if ((side == 0) == bench::Pairs::OursFirst(i)) {
                        const QString home = pairsOf == &cold
                                                 ? work.path() + QStringLiteral("/cold%1").arg(++coldRun)
                                                 : warmHome;
                        oursProbed = runner.Program(home, at);
                        ours = oursProbed.seconds;
                    } else {
                        emptyProbed = runner.Empty(work.path() + QStringLiteral("/empty"), at);
                        empty = emptyProbed.seconds;
                    }
                }
                if (ours < 0 || empty < 0) {
                    std::fprintf(stderr, "a start failed\n");
                    return 1;
                }
                pairsOf->Add(ours, empty);
                // What the first paint waited for the disk, on the GUI thread.
                if (pairsOf == &cold)
                    std::printf("    the GUI thread's own reads from the disk to the first paint: ours %ld pages, "
                                "%s; the empty program's %ld pages, %s\n",
                                oursProbed.majorFaults, DiskWait(oursProbed).c_str(), emptyProbed.majorFaults,
                                DiskWait(emptyProbed).c_str());
            }
        }
        worst = std::max({worst, cold.MedianRatio() / platform.coldTarget, warm.MedianRatio() / platform.warmTarget});
        char verdict[320];
        std::snprintf(verdict, sizeof verdict,
                      "%s: first paint cold%s %.3f (target <= %.1f) and warm %.3f (target <= %.1f) of the empty "
                      "program's: %s",
                      platform.name.c_str(), dropping ? " (page cache dropped)" : " (page cache kept)",
                      cold.MedianRatio(), platform.coldTarget, warm.MedianRatio(), platform.warmTarget,
                      cold.MedianRatio() <= platform.coldTarget && warm.MedianRatio() <= platform.warmTarget
                          ? "target met"
                          : "target missed");
        verdicts.push_back(verdict);
        summaries.insert(summaries.end(), {loading, cold, warm});

        // The complete login window, warm.
        std::vector<double> whole, afterPaint;
        for (int i = 0; i < std::max(3, pairs / 2); ++i) {
            const Probed p = runner.Program(warmHome, EndAt::Complete);
            if (p.seconds < 0 || p.completeMs < 0 || p.paintMs < 0) {
                std::fprintf(stderr, "the login window did not complete\n");
                return 1;
            }
            whole.push_back(p.seconds);
            afterPaint.push_back((p.completeMs - p.paintMs) / 1000.0);
            std::printf("  %s: complete login window run %d: %.3f s from the start, %.3f s after the first paint\n",
                        platform.name.c_str(), i + 1, whole.back(), afterPaint.back());
        }
        char line[256];
        std::snprintf(line, sizeof line,
                      "%s: complete login window (banner shown), warm: median %.3f s from the start, %.3f s after "
                      "the first paint (worst %.3f s)",
                      platform.name.c_str(), bench::Median(whole), bench::Median(afterPaint),
                      *std::max_element(whole.begin(), whole.end()));
        completes.push_back(line);
    }
    server.stop();
    std::printf("\n");
    for (const bench::Pairs &s : summaries)
        s.PrintSummary();
    for (const std::string &line : completes)
        std::printf("%s\n", line.c_str());
    for (const std::string &line : verdicts)
        std::printf("%s\n", line.c_str());
    std::printf("targets: cold and warm <= 3x the empty program offscreen; on X cold <= 1.1x, warm <= 1.3x; a first "
                "start's syncs <= 10; "
                "the last line is the worst of those figures, each over its target (<= 1: every target met)\n");
    std::printf("a first start's fsync/fdatasync calls: %d (target <= 10): %s\n", first.syncs,
                first.syncs <= 10 ? "target met" : "target missed");
    worst = std::max(worst, first.syncs / 10.0);
    bench::PrintLoad();
    bench::PrintRatio(worst);
    return worst <= 1.0 ? 0 : bench::kTargetMissed;
}
