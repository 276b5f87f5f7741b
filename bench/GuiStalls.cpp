// The longest stall of the GUI thread's event loop (the time between two
// ticks of a 1 ms timer) while the GUI thread drives three kinds of work:
//   1. a scene package (one large player package in a 7z archive, as the
//      platform serves them) downloaded from the in-process stand-in and
//      installed through the program's wiring: the card's "下载" (the hub's
//      checked download), the catalogue driver's package downloader writing
//      the kept partial file, the transfer history with its store, the card's
//      ring following the progress, the package's arrival, then the player
//      bridge's install (the listing checked, the package unpacked into the
//      player's scene folder, the scene stored as downloaded);
//   2. a package of many small files unpacked through the 7-Zip wrapper
//      (the listing is read and every entry checked before unpacking);
//   3. a page of ten cards loading their pictures with a cold picture cache,
//      through the cards' own routine (one picture downloader per card, the
//      picture decoded and scaled for the card);
//   4. two large files downloaded at once, each through a single-file
//      downloader with its progress bar on the window, while four threads
//      keep four processors busy: besides its longest stall, the share of a
//      processor the GUI thread took during the downloads (its user and
//      system time from /proc/self/task/<tid>/stat over the wall time;
//      target below 10 %). The share is taken in a run on a plain event
//      loop, the stalls in a second run: the stall meter's 1 ms ticking
//      costs the GUI thread a share of its own (printed beside, and for
//      the idle loop with the idle figure);
//   5. 300 downloads of a 256 MiB file, at most two at a time in every way
//      of saving (synced, unsynced, kept partial, a range), each cancelled
//      (150) or deleted (150) at a random moment of its first 150 ms: every
//      cancel and every delete is timed where the GUI thread makes it
//      (target: none over 10 ms), and the loop's stalls meanwhile.
// A person notices a stall above 50 ms. Each case prints its longest stall
// and what the GUI thread did in it; the last line is the larger of the
// longest stall of all over 50 ms and the GUI thread's share during the two
// downloads over 10 % (target: <= 1, the share below 10 %; the exit code is
// 3 when either is missed). An idle event loop is measured first for as
// long: on a loaded machine the scheduler alone stalls it, and that figure is
// printed beside the cases. The cases are a table (Case below): a new one is
// a name and a function that runs it and returns its stalls.
//
// The window is shown where a person sees it: on the X display when there is
// one (DISPLAY), else on an Xvfb this benchmark starts (a display number no
// other server holds), else on the offscreen platform (said so first).
//
//   bench_GuiStalls [download MiB, default 1024] [small files, default 20000] [--only=TEXT]
//
// With --only, only the cases whose name holds TEXT run.

#include "app/AppPaths.h"
#include "app/OffThreadJob.h"
#include "app/UserConfig.h"
#include "bench/BenchChild.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/LargePackage.h"
#include "bench/support/ListenBacklog.h"
#include "bench/support/SceneDownloadRig.h"
#include "bench/support/StallMeter.h"
#include "data/transfers/base/MyHttpDownloader.h"
#include "data/transfers/files/AloneDownloaderWithProgress.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform/archives/Format7zHandler.h"
#include "support/XvfbDisplay.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QRunnable>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

namespace {

const QString kPhrase = QStringLiteral("bench-phrase");

// The demo scene whose card downloads and installs the large package.
const int kSceneId = 1;

bench::Stalls Failed()
{
    return bench::Stalls();
}

bench::Stalls DownloadAndInstallCase(bench::SceneDownloadRig &rig, const std::string &packageUrl)
{
    rig.ShowCard(kSceneId, QString::fromStdString(packageUrl));
    bench::SettleDisk(UserDataDir.toStdString());
    rig.Click();
    const bench::Stalls stalls = bench::LongestStall([&] { return rig.Installed(); });
    // What the program handed off (the package's removal, the store's
    // writes) ends before the next case.
    OffThreadJob::WaitForAll();
    return rig.ArrivedOk() && rig.InstalledOk() ? stalls : Failed();
}

bench::Stalls UnpackCase(const QString &program, const QString &work, int files)
{
    const QString source = work + QStringLiteral("/scene");
    const QString archive = work + QStringLiteral("/small.voqvr");
    for (int i = 0; i < files; ++i) {
        QDir().mkpath(QStringLiteral("%1/Content/mat_%2").arg(source).arg(i % 100));
        QFile file(QStringLiteral("%1/Content/mat_%2/m_%3.uasset").arg(source).arg(i % 100).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return Failed();
        file.write(QByteArray(1024 + (i * 7919) % (7 * 1024 + 1), char('a' + i % 26)));
    }
    std::vector<std::string> args{program.toStdString()};
    for (const QString &a : Format7zHandler::BuildArguments(true, source, archive, kPhrase))
        args.push_back(a.toStdString());
    if (!bench::RunChild(args, {}, kPhrase.toStdString() + "\n").ok)
        return Failed();
    QDir(source).removeRecursively();
    const QString target = work + QStringLiteral("/out");
    QDir().mkpath(target);
    Format7zHandler handler(program, kPhrase, nullptr);
    bool ended = false;
    bool success = false;
    QObject::connect(&handler, &Format7zHandler::Signal_return_back_handle_result, [&](bool ok, QString) {
        ended = true;
        success = ok;
    });
    bench::SettleDisk(work.toStdString());
    handler.Call7zWithArgs(false, archive, target);
    const bench::Stalls stalls = bench::LongestStall([&] { return ended; });
    QDir(target).removeRecursively();
    return success ? stalls : Failed();
}

// A card as the scene and material cards are: its picture shown through the
// picture cache's card routine, the downloader let go once it came.
class BenchCard : public QWidget
{
public:
    explicit BenchCard(QWidget *parent)
        : QWidget(parent), m_picture(new QLabel(this))
    {
        m_picture->setGeometry(0, 0, 230, 150);
    }
    void LoadPicture(const QString &url)
    {
        PictureCacheFile::ShowOrFetch(this, m_loader, url, m_picture, 230, 150, &BenchCard::Loaded);
    }
    void Loaded(QString path)
    {
        PictureCacheFile::ShowCovering(m_picture, 230, 150, path);
        PictureCacheFile::Release(m_loader);
    }
    bool Shows() const { return !m_picture->pixmap(Qt::ReturnByValue).isNull(); }

private:
    QLabel *m_picture;
    QPointer<UtilityLoopDownloader> m_loader;
};

// A 1600 x 1000 photograph-like JPEG (gradients and noise), different per index.
std::string MakePicture(int index)
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    quint32 seed = 12345u + quint32(index) * 7919u;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            line[x] = qRgb((x / 7 + index * 20 + noise) & 255, (y / 4 + noise) & 255, ((x + y) / 9 + noise) & 255);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 92);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

bench::Stalls CardsCase(sim::PlatformSim &server)
{
    QWidget page;
    page.resize(1200, 400);
    QList<BenchCard *> cards;
    for (int i = 0; i < 10; ++i) {
        const std::string path = "/static/files/bench/card_" + std::to_string(i) + ".jpg";
        sim::putStaticFile(server, path, MakePicture(i));
        auto *card = new BenchCard(&page);
        card->setGeometry((i % 5) * 240, (i / 5) * 160, 230, 150);
        cards << card;
    }
    page.show();
    QCoreApplication::processEvents();
    for (int i = 0; i < cards.size(); ++i)
        cards[i]->LoadPicture(QString::fromStdString(server.origin() + "/static/files/bench/card_" + std::to_string(i) + ".jpg"));
    return bench::LongestStall([&] {
        return std::all_of(cards.begin(), cards.end(), [](BenchCard *card) { return card->Shows(); });
    });
}

// Processor time (user and system) the calling thread has used so far, in ms.
qint64 ThreadProcessorMs()
{
    const long tid = long(::syscall(SYS_gettid));
    std::string stat = bench::stalls::ReadFirstLine("/proc/self/task/" + std::to_string(tid) + "/stat");
    const size_t close = stat.rfind(')');
    if (close == std::string::npos)
        return 0;
    // After the name: state (field 3) ... utime (14), stime (15).
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        else if (i == 15)
            stime = std::atoll(field.c_str());
    }
    return (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
}

// The GUI thread's share of a processor while work runs, in per cent.
struct Share
{
    qint64 processorMs = 0;
    qint64 wallMs = 0;
    double Percent() const { return wallMs > 0 ? 100.0 * double(processorMs) / double(wallMs) : 0.0; }
};

// Downloads two files of mib MiB at once, each through a single-file
// downloader with its progress bar on a shown window, while four threads keep
// four processors busy; wait(done) runs the event loop until done() holds.
// The GUI thread's processor time over the wall time of the downloads goes to
// *share. True when both files arrived whole.
bool RunTwoDownloads(sim::PlatformSim &server, const QString &work, qint64 mib,
                     const std::function<void(const std::function<bool()> &)> &wait, Share *share)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    std::vector<std::unique_ptr<AloneDownloaderWithProgress>> downloaders;
    int ended = 0;
    bool ok = true;
    QStringList finals;
    for (int i = 0; i < 2; ++i) {
        auto *bar = new QProgressBar(&window);
        layout->addWidget(bar);
        const QString folder = QStringLiteral("%1/two-%2").arg(work).arg(i);
        QDir().mkpath(folder + QStringLiteral("/tmp"));
        auto downloader =
            std::make_unique<AloneDownloaderWithProgress>(folder + QStringLiteral("/tmp/"), folder + QStringLiteral("/"));
        downloader->SetProgressWidget(bar);
        downloader->SetKeepUrlFileName(true);
        QObject::connect(downloader.get(), &SkpFileLoopDownloader::Signal_one_file_download_finished,
                         [&ended, &ok](int, bool success) {
                             ++ended;
                             ok = ok && success;
                         });
        finals << folder + QStringLiteral("/file%1.bin").arg(i);
        downloaders.push_back(std::move(downloader));
    }
    window.resize(500, 120);
    window.show();
    QCoreApplication::processEvents();
    bench::SettleDisk(work.toStdString());
    // Four processors kept busy, as other programs would.
    std::atomic<bool> busy{true};
    std::vector<std::thread> spinners;
    for (int i = 0; i < 4; ++i) {
        spinners.emplace_back([&busy] {
            volatile unsigned long long n = 0;
            while (busy.load(std::memory_order_relaxed))
                n = n + 1;
        });
    }
    const qint64 size = mib << 20;
    QElapsedTimer wall;
    wall.start();
    const qint64 processorFrom = ThreadProcessorMs();
    for (int i = 0; i < 2; ++i) {
        downloaders[size_t(i)]->StartDownload(
            i + 1, QString::fromStdString(server.origin() + "/static/gen/" + std::to_string(size) + "/file"
                                          + std::to_string(i) + ".bin"));
    }
    wait([&] { return ended == 2; });
    share->processorMs = ThreadProcessorMs() - processorFrom;
    share->wallMs = wall.elapsed();
    busy = false;
    for (std::thread &spinner : spinners)
        spinner.join();
    for (const QString &path : finals) {
        ok = ok && ended == 2 && QFileInfo(path).size() == size;
        QFile::remove(path);
    }
    downloaders.clear();
    OffThreadJob::WaitForAll();
    return ok;
}

// The share is taken on a plain event loop (the stall meter's 1 ms ticking
// costs the GUI thread a share of its own, printed with the idle loop); the
// stalls in a second run of the same downloads.
bench::Stalls TwoDownloadsCase(sim::PlatformSim &server, const QString &work, qint64 mib, Share *share)
{
    const auto plainLoop = [](const std::function<bool()> &done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(100);
        QTimer::singleShot(20 * 60 * 1000, &loop, &QEventLoop::quit);
        loop.exec();
    };
    if (!RunTwoDownloads(server, work, mib, plainLoop, share))
        return Failed();
    bench::Stalls stalls;
    Share metered;
    const bool ok = RunTwoDownloads(
        server, work, mib, [&stalls](const std::function<bool()> &done) { stalls = bench::LongestStall(done); },
        &metered);
    std::printf("  (with the stall meter ticking: the GUI thread on a processor %.1f %% of %lld ms)\n",
                metered.Percent(), static_cast<long long>(metered.wallMs));
    return ok ? stalls : Failed();
}

// How long the GUI thread took for each cancel and each delete, in ms.
struct CallTimes
{
    std::vector<double> cancels;
    std::vector<double> deletes;
};

// The longest and the mean of some call times, for the printed line.
std::string Summary(const std::vector<double> &times)
{
    if (times.empty())
        return "none";
    double sum = 0.0;
    for (double t : times)
        sum += t;
    char line[128];
    std::snprintf(line, sizeof line, "%zu calls, mean %.3f ms, longest %.3f ms", times.size(),
                  sum / double(times.size()), *std::max_element(times.begin(), times.end()));
    return line;
}

// Downloads of a 256 MiB file, two at a time, cancelled or deleted at a
// random moment: each cancel and delete timed where the GUI thread makes it.
bench::Stalls CancelAndDeleteCase(sim::PlatformSim &server, const QString &work, CallTimes *times)
{
    const int total = 300;
    const int together = 2;
    const QString folder = work + QStringLiteral("/cancelled");
    QDir().mkpath(folder);
    const QUrl url(QString::fromStdString(server.origin() + "/static/gen/" + std::to_string(256LL << 20) + "/c.bin"));
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> moment(0, 150);
    int started = 0;
    int over = 0;
    std::function<void()> startNext = [&] {
        if (started >= total)
            return;
        const int index = started++;
        const bool cancels = index % 2 == 0;
        const QString target = QStringLiteral("%1/c%2.bin").arg(folder).arg(index);
        QPointer<MyHttpDownloader> w = new MyHttpDownloader();
        // The ways of saving in turn: synced, unsynced, kept partial, a range.
        const int way = (index / 2) % 4;
        w->SetSyncOnSave(way == 0);
        w->SetKeepPartial(way == 2);
        // An end of its own (before the moment came, or the cancel's). What
        // a kept partial one left goes on a pool thread, as the disk needs.
        QObject::connect(w.data(), &MyHttpDownloader::DownAllFinished, w.data(), [&, w, target] {
            w->deleteLater();
            OffThreadJob::Pool()->start(QRunnable::create([target] { QFile::remove(target); }));
            ++over;
            startNext();
        });
        w->SetTask(index + 1, url.toString());
        const bool ok = way == 3 ? w->StartSliceDownload(url, target, 1 << 20, -1) : w->StartDownload(url, target);
        if (!ok)
            return;
        QTimer::singleShot(moment(random), [&, w, cancels] {
            if (!w || !w->IsDownloading())
                return;
            QElapsedTimer call;
            call.start();
            if (cancels) {
                w->CancelDownload();
                times->cancels.push_back(double(call.nsecsElapsed()) / 1e6);
                return;
            }
            delete w.data();
            times->deletes.push_back(double(call.nsecsElapsed()) / 1e6);
            ++over;
            startNext();
        });
    };
    bench::SettleDisk(work.toStdString());
    for (int i = 0; i < together; ++i)
        startNext();
    const bench::Stalls stalls = bench::LongestStall([&] { return over >= total; });
    // The files the deleted ones leave go on the download thread; the kept
    // partial ones stay for this folder's removal.
    OffThreadJob::WaitForAll();
    QDir(folder).removeRecursively();
    return stalls;
}

// One case of the table: what it is, and the run that returns its stalls
// (longest -1 when it failed).
struct Case
{
    std::string name;
    std::function<bench::Stalls()> run;
};

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> positional;
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("usage: bench_GuiStalls [download MiB, default 1024] [small files, default 20000] "
                        "[--only=TEXT: only the cases whose name holds TEXT]\n");
            return 0;
        }
        if (arg.rfind("--only=", 0) == 0)
            only = arg.substr(7);
        else
            positional.push_back(arg);
    }
    const qint64 mib = positional.size() > 0 ? std::max(1LL, std::atoll(positional[0].c_str())) : 1024;
    const int files = positional.size() > 1 ? std::max(1, std::atoi(positional[1].c_str())) : 20000;
    // Where a user sees the window: the X display, or an Xvfb of this run.
    std::unique_ptr<XvfbDisplay> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
        if (!xvfb->isRunning())
            xvfb.reset();
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QString program = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (program.isEmpty()) {
        std::fprintf(stderr, "needs 7zz on the PATH; usage: bench_GuiStalls [download MiB] [small files]\n");
        return 2;
    }
    bench::PrintLoad();
    std::printf("windows on %s\n", QGuiApplication::platformName() == QLatin1String("xcb")
                                       ? (xvfb ? "an Xvfb of this run" : "the X display")
                                       : "the offscreen platform (no X display, no Xvfb)");
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    QDir().mkpath(UserConfig().imagesDir);
    QDir().mkpath(UserConfig().tempImagesDir);
    sim::PlatformSim server;
    server.loadDemoData();
    const auto runs = [&only](const std::string &name) { return only.empty() || name.find(only) != std::string::npos; };
    const std::string installName = "download and install of " + std::to_string(mib) + " MiB";
    if (runs(installName) && !bench::BuildLargeScenePackage(server, kSceneId, static_cast<long long>(mib)))
        return 1;
    if (!server.start(0))
        return 1;
    // Ten cards' pictures at once: see ListenBacklog.h.
    if (!bench::WidenListenBacklog(server.port()))
        std::printf("note: the stand-in's listening backlog could not be widened\n");
    const std::string packageUrl =
        server.origin() + "/static/scenes/scene_" + std::to_string(kSceneId) + "_large.voqvr";
    QTemporaryDir work;
    bench::SceneDownloadRig rig;
    if (!rig.SignIn(server.origin(), work.path() + QStringLiteral("/downloads/"))) {
        std::fprintf(stderr, "cannot sign in on the stand-in\n");
        return 1;
    }

    QElapsedTimer idleClock;
    idleClock.start();
    const qint64 idleProcessorFrom = ThreadProcessorMs();
    const bench::Stalls idle = bench::LongestStall([&] { return idleClock.elapsed() >= 10000; });
    const Share idleShare{ThreadProcessorMs() - idleProcessorFrom, idleClock.elapsed()};
    QElapsedTimer plainClock;
    plainClock.start();
    const qint64 plainProcessorFrom = ThreadProcessorMs();
    {
        QEventLoop plain;
        QTimer::singleShot(3000, &plain, &QEventLoop::quit);
        plain.exec();
    }
    const Share plainShare{ThreadProcessorMs() - plainProcessorFrom, plainClock.elapsed()};
    std::printf("idle event loop for 10 s (the machine's own share): longest stall %lld ms; "
                "the GUI thread on a processor %.1f %% of the time with the stall meter ticking, "
                "%.1f %% without it (3 s)\n",
                static_cast<long long>(idle.longest), idleShare.Percent(), plainShare.Percent());
    std::fflush(stdout);

    Share twoDownloads;
    CallTimes calls;
    const std::vector<Case> cases = {
        {installName, [&] { return DownloadAndInstallCase(rig, packageUrl); }},
        {"unpacking " + std::to_string(files) + " small files", [&] { return UnpackCase(program, work.path(), files); }},
        {"ten cards, cold picture cache", [&] { return CardsCase(server); }},
        {"two downloads of " + std::to_string(mib) + " MiB at once beside four busy cores",
         [&] { return TwoDownloadsCase(server, work.path(), mib, &twoDownloads); }},
        {"300 downloads of 256 MiB cancelled or deleted at random moments",
         [&] { return CancelAndDeleteCase(server, work.path(), &calls); }},
    };
    qint64 worst = 0;
    bool failed = false;
    for (const Case &c : cases) {
        if (!runs(c.name))
            continue;
        const bench::Stalls stalls = c.run();
        if (stalls.longest < 0) {
            std::fprintf(stderr, "%s: failed\n", c.name.c_str());
            failed = true;
            continue;
        }
        std::printf("%s: longest stall %lld ms (at %lld of %lld ms)\n", c.name.c_str(),
                    static_cast<long long>(stalls.longest), static_cast<long long>(stalls.at),
                    static_cast<long long>(stalls.ran));
        if (!stalls.what.empty())
            std::printf("  the GUI thread in that stall (kernel's view, every 2 ms): %s\n", stalls.what.c_str());
        std::fflush(stdout);
        worst = std::max(worst, stalls.longest);
    }
    bool callsOver = false;
    if (!calls.cancels.empty() || !calls.deletes.empty()) {
        double longest = 0.0;
        for (const auto *list : {&calls.cancels, &calls.deletes}) {
            for (double t : *list)
                longest = std::max(longest, t);
        }
        callsOver = longest > 10.0;
        std::printf("the GUI thread in CancelDownload: %s\n", Summary(calls.cancels).c_str());
        std::printf("the GUI thread in deleting a download: %s\n", Summary(calls.deletes).c_str());
        std::printf("no cancel or delete over 10 ms: %s\n", callsOver ? "missed" : "met");
    }
    bool shareOver = false;
    if (twoDownloads.wallMs > 0) {
        shareOver = twoDownloads.Percent() >= 10.0;
        std::printf("two downloads at once: the GUI thread on a processor %lld of %lld ms, %.1f %% "
                    "(target below 10 %%: %s)\n",
                    static_cast<long long>(twoDownloads.processorMs), static_cast<long long>(twoDownloads.wallMs),
                    twoDownloads.Percent(), shareOver ? "missed" : "met");
    }
    OffThreadJob::WaitForAll();
    server.stop();
    if (failed)
        return 1;
    std::printf("target: no stall above 50 ms, and the GUI thread below 10 %% of a processor during the two "
                "downloads; the last line is the larger of the longest stall over 50 ms and the share over 10 %%\n");
    if (shareOver)
        std::printf("the GUI thread's share during the two downloads is over its target\n");
    if (callsOver)
        std::printf("a cancel or a delete of a download held the GUI thread over 10 ms\n");
    bench::PrintLoad();
    const double stallRatio = double(worst) / 50.0;
    std::printf("ratio=%.2f\n", std::max(stallRatio, twoDownloads.Percent() / 10.0));
    return stallRatio > 1.0 || shareOver ? 3 : 0;
}
