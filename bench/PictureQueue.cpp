// A page of the scene library's pictures as a person waits for them: from
// the click on the page bar to the last picture painted in the main window's
// grid, against curl fetching the same list and pictures with the grid's
// parallelism and a plain program decoding each as curl finishes it.
//
// The stand-in platform runs in this process with its demo data; every scene
// on sale gets a JPEG picture of 20-100 KiB (0.2 to 0.6 megapixels, real
// photograph-like pictures) as its cover.
//   - Ours, a child process of its own per run (a cold picture cache): the
//     program's windows as the program starts them, signed in through the
//     login window, the main window with the scene library's grid showing
//     its first page (bench/support/SignedInProgram.h). Then the page bar's
//     "2" is clicked as a person clicks it (the X pointer moved there and
//     pressed: xdotool). Timed from the press reaching the program to the
//     last of the new page's card pictures painted (its own picture, not the
//     placeholder a card shows until it comes): the list asked for and
//     answered, its rows handed to the GUI thread, the cards built (taken
//     from the spare cards the grid makes while the window is idle after a
//     page, or made then when there are none), each card's picture fetched
//     by its own downloader (the grid starts them all, ten, before it fills
//     the cards in), saved into the
//     picture cache, reported to the picture janitor, decoded and scaled off
//     the GUI thread as its download saves it, shown and painted.
//     The longest stall of the GUI thread over that time is printed beside,
//     with the steps: when the rows reached the GUI thread and the build
//     ended (and the GUI thread's processor time between), when the cards
//     were shown and painted, and the GUI thread's processor time from the
//     click to the last picture.
//     Two cases, each a child process of its own per run: the click made
//     once the window has settled for 500 ms (the grid's spare cards made
//     meanwhile), and the click made as soon as page 1 is painted with its
//     pictures, while page 1's own tail work (its picture downloaders'
//     ends, the spare cards made one a turn from the page's build on) still
//     runs; cards the page needs and no spare holds are made at once. Each
//     run prints how many spare cards were ready when the press reached the
//     program.
//   - The reference, timed the same way (inside the program that runs it,
//     the tools' own starts not counted, as the running program's is not):
//     support/PlainPictureQueue.cpp starts curl for the same list request
//     (the body and headers our run sent, recorded by the stand-in) and
//     curl for the pictures ten at once (--parallel --parallel-immediate
//     --parallel-max 10), both waiting for their input; from the list
//     request's start, it reads the list's answer, hands the page's picture
//     addresses to the second curl and decodes each picture to cover the
//     card's picture as soon as curl reports its transfer finished, a
//     thread a picture, to the last picture cut. Its whole process's time
//     and its steps are printed beside.
// Windows are shown on the X display when there is one (DISPLAY), else on an
// Xvfb this benchmark starts (a display number no other server holds), else
// on the offscreen platform. Each case's pairs alternate which side runs
// first (each pair its own reference run). Each pair prints as it comes; then
// each case's median of the per-pair ratios (target <= 1.5 for both); the
// last line's ratio= is the larger of the two medians (exit code 3 when it is
// over 1.5).
//
//   bench_PictureQueue [pairs, default 9]

#include "bench/support/BenchPairs.h"
#include "bench/support/CardPaints.h"
#include "bench/support/ListRequestReplay.h"
#include "bench/support/ListenBacklog.h"
#include "bench/support/PressClock.h"
#include "bench/support/SignedInProgram.h"
#include "bench/support/StallMeter.h"
#include "library/scenes/PageVRSceneLibListView.h"
#include "library/scenes/PageVRSceneLibListView_ViewTable.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "platform-sim/RuntimeState.h"
#include "support/XvfbDisplay.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"
#include "widgets/lists/paging/SelectPagesBar_Item.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

namespace {

// The page clicked on the page bar.
const int kPage = 2;
const char kSceneListPath[] = "/room/api/room/sceneList";

// The two cases: when the click comes after page 1 has shown.
struct ClickCase
{
    const char *mode;  // the child's argument
    const char *name;
};
const ClickCase kCases[] = {
    {"settled", "click after 500 ms settled"},
    {"early", "click at page 1's paint"},
};

// ----- the child: the program's path -----

// How many spare cards the grid held when the first armed press came: every
// card of the grid that is not on its page.
class SparesAtPress : public QObject
{
public:
    explicit SparesAtPress(PageVRSceneLibListView *grid) : m_grid(grid) {}
    bool armed = false;
    int count = -1;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (armed && count < 0 && event->type() == QEvent::MouseButtonPress)
            count = m_grid->findChildren<PageVRSceneLibListView_RowItem *>().size() - m_grid->View()->Cards().size();
        return false;
    }

private:
    PageVRSceneLibListView *m_grid;
};

int RunClient(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const bool early = argc >= 4 && std::strcmp(argv[3], "early") == 0;
    // Page 1's cards are watched too: the early click waits for their paint.
    bench::CardPaints paints;
    if (!paints.ReadPlaceholder()) {
        std::fprintf(stderr, "the child could not read the cards' placeholder picture\n");
        return 1;
    }
    app.installEventFilter(&paints);
    bench::SignedInProgram program;
    if (!program.Start(argv[2])) {
        std::fprintf(stderr, "the child could not sign in and show the library\n");
        return 1;
    }
    MainWindow *window = MMSCMibSingleton<UiDriverManager>::instance()->GetMainWindow();
    auto *grid = window ? window->findChild<PageVRSceneLibListView *>() : nullptr;
    SelectPagesBar *bar = grid ? grid->findChild<SelectPagesBar *>() : nullptr;
    SelectPagesBar_Item *item = nullptr;
    for (SelectPagesBar_Item *numbered : bar ? bar->numberedItems() : QList<SelectPagesBar_Item *>()) {
        if (numbered->kind() == SelectPagesBar_Item::Numbered && numbered->page() == kPage && numbered->isVisible())
            item = numbered;
    }
    if (!item) {
        std::fprintf(stderr, "the child found no page %d on the library's page bar\n", kPage);
        return 1;
    }
    if (early) {
        // As soon as page 1 is painted with its pictures.
        if (!bench::SignedInProgram::Wait([&] { return paints.AllPainted(grid->View()->Cards()); }, 10000)) {
            std::fprintf(stderr, "the child's page 1 was not painted with its pictures\n");
            return 1;
        }
    } else {
        // The window settles before the click.
        bench::LongestStall([] { return false; }, 500);
    }

    // When the rows reach the GUI thread (the list's reload signal, whose
    // build runs inside it: the mark goes before the table's own build, taken
    // off and put back behind it as the table makes it) and when the build
    // ended, on the press's clock.
    double rowsAt = -1, builtAt = -1;
    double rowsCpu = -1, builtCpu = -1;  // the GUI thread's processor time then, ms
    const auto guiCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    Father_Table_Flow_FastReload *view = grid->View();
    QObject::disconnect(view, &Father_Table_Flow_FastReload::signal_reload, view,
                        &Father_Table_Flow_FastReload::slot_reload);
    QObject::connect(view, &Father_Table_Flow_FastReload::signal_reload, grid, [&] {
        if (rowsAt < 0) {
            rowsAt = bench::Now();
            rowsCpu = guiCpuMs();
        }
    });
    QObject::connect(view, &Father_Table_Flow_FastReload::signal_reload, view,
                     &Father_Table_Flow_FastReload::slot_reload, Qt::DirectConnection);
    QObject::connect(grid->View(), &VRSceneListViewBase_ViewTable::signals_no_result, grid, [&](bool) {
        if (rowsAt >= 0 && builtAt < 0) {
            builtAt = bench::Now();
            builtCpu = guiCpuMs();
        }
    });
    paints.MarkOld(grid->View()->Cards());
    bench::PressClock press;
    app.installEventFilter(&press);
    SparesAtPress spares(grid);
    app.installEventFilter(&spares);
    press.armed = true;
    spares.armed = true;
    const double clicked = bench::Now();
    timespec guiFrom{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &guiFrom);
    if (!program.Click(item)) {
        std::fprintf(stderr, "the child could not click\n");
        return 1;
    }
    int cards = 0;
    const auto whole = [&] {
        const QList<PageVRSceneLibListView_RowItem *> shown = grid->View()->Cards();
        cards = shown.size();
        return ListTableCore::running_loads() == 0 && shown.size() == PageVRSceneLibListView_ViewTable::PageSize
               && paints.AllPainted(shown);
    };
    const bench::Stalls stalls = bench::LongestStall(whole, 60000);
    if (stalls.longest < 0) {
        std::fprintf(stderr, "the child's page %d did not show its %d pictures (%d cards, %d pictures painted)\n",
                     kPage, PageVRSceneLibListView_ViewTable::PageSize, cards, int(paints.painted.size()));
        for (PageVRSceneLibListView_RowItem *card : grid->View()->Cards()) {
            if (paints.painted.contains(card->Picture()))
                continue;
            const QRect shown = card->visibleRegion().boundingRect();
            std::fprintf(stderr, "  scene %d: new %d, picture %s, downloading %d, visible part %dx%d\n",
                         card->SceneId(), !bench::CardPaints::IsOld(card),
                         card->Picture()->pixmap(Qt::ReturnByValue).isNull() ? "none" : "set, not painted",
                         card->HasPictureDownloader(), shown.width(), shown.height());
        }
        return 1;
    }
    timespec guiTo{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &guiTo);
    const double guiMs = (double(guiTo.tv_sec - guiFrom.tv_sec) * 1e9 + double(guiTo.tv_nsec - guiFrom.tv_nsec)) / 1e6;
    using bench::CardPaints;
    const double start = press.pressed > 0 ? press.pressed : clicked;
    const double last = CardPaints::Latest(paints.painted);
    const auto ms = [start](double at) { return (at - start) * 1000; };
    std::printf("steps: the rows on the GUI thread %.1f ms, built %.1f ms (the GUI thread on a processor %.1f ms of "
                "it), cards shown %.1f to %.1f ms, first painted "
                "%.1f ms, last %.1f ms; pictures painted %.1f to %.1f ms; %d spare cards ready at the press; the GUI "
                "thread on a processor %.1f ms from the click to the end (the pointer's move included)\n",
                rowsAt > 0 ? ms(rowsAt) : -1.0, builtAt > 0 ? ms(builtAt) : -1.0,
                builtCpu >= 0 && rowsCpu >= 0 ? builtCpu - rowsCpu : -1.0,
                ms(CardPaints::Earliest(paints.shown)), ms(CardPaints::Latest(paints.shown)),
                ms(CardPaints::Earliest(paints.cards)), ms(CardPaints::Latest(paints.cards)),
                ms(CardPaints::Earliest(paints.painted)), ms(last), spares.count, guiMs);
    std::printf("stall: %s\n", stalls.what.c_str());
    std::printf("ok %.6f %d %lld %d\n", last - start, cards, static_cast<long long>(stalls.longest), spares.count);
    std::fflush(stdout);
    // The program's process-wide objects are not taken down one by one.
    _exit(0);
}

struct OursRun
{
    bool ok = false;
    double seconds = 0;
    int cards = 0;
    long long stall = 0;
    int spares = -1;
    std::string what;
    std::string steps;
};

OursRun RunOurs(const std::string &origin, const char *mode, const QString &folder, const std::vector<std::string> &env)
{
    OursRun run;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::vector<std::string> environment = env;
    environment.push_back("HOME=" + folder.toStdString());
    const bench::ChildResult r = bench::RunChild({bench::SelfPath(), "--client", origin, mode}, environment);
    run.ok = r.ok
             && std::sscanf(bench::LastLineStarting(r.allOutput, "ok ").c_str(), "ok %lf %d %lld %d", &run.seconds,
                            &run.cards, &run.stall, &run.spares)
                    == 4;
    run.what = bench::LastLineStarting(r.allOutput, "stall: ");
    run.steps = bench::LastLineStarting(r.allOutput, "steps: ");
    if (!run.ok)
        std::fprintf(stderr, "our run failed (exit code %d, signal %d): %s\n", r.exitCode, r.signal,
                     bench::LastLineStarting(r.allOutput, "").c_str());
    return run;
}

// ----- the parent: pictures, the reference -----

// A JPEG picture of about `bytes` bytes: a photograph-like mix of gradients,
// shapes and grain, whose size is found by scaling its sides.
QByteArray Picture(int index, qint64 bytes)
{
    QRandomGenerator random(quint32(index) * 7919u + 17u);
    double side = 1.0;
    QByteArray jpeg;
    for (int attempt = 0; attempt < 6; ++attempt) {
        const int width = std::max(64, int(640 * side));
        const int height = std::max(48, int(480 * side));
        QImage image(width, height, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient sky(0, 0, width, height);
        sky.setColorAt(0, QColor::fromHsv(random.bounded(360), 120, 230));
        sky.setColorAt(1, QColor::fromHsv(random.bounded(360), 160, 90));
        painter.fillRect(image.rect(), sky);
        for (int i = 0; i < 40; ++i) {
            painter.setBrush(QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256)));
            painter.drawRect(random.bounded(width), random.bounded(height), random.bounded(width / 3 + 1),
                             random.bounded(height / 3 + 1));
        }
        painter.end();
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int grain = int(random.bounded(48)) - 24;
                const QRgb p = line[x];
                line[x] = qRgb(qBound(0, qRed(p) + grain, 255), qBound(0, qGreen(p) + grain, 255),
                               qBound(0, qBlue(p) + grain, 255));
            }
        }
        jpeg.clear();
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 80);
        if (std::abs(jpeg.size() - bytes) < bytes / 10)
            break;
        side *= std::sqrt(double(bytes) / double(jpeg.size()));
    }
    return jpeg;
}

// Every scene on sale gets a JPEG cover of 20 to 100 KiB (the same each run).
int PutPictures(sim::PlatformSim &server)
{
    std::vector<int> ids;
    {
        std::lock_guard<std::recursive_mutex> guard(server.lock());
        for (auto &entry : server.area<sim::RuntimeState>().scenes) {
            if (entry.second.status != 0 || entry.second.isDeleted)
                continue;
            entry.second.pic = "/static/files/bench/scene_" + std::to_string(entry.first) + ".jpg";
            ids.push_back(entry.first);
        }
    }
    for (int id : ids) {
        const QByteArray picture = Picture(id, (20 + (id * 37) % 81) * 1024);
        sim::putStaticFile(server, "/static/files/bench/scene_" + std::to_string(id) + ".jpg", picture.toStdString());
    }
    return int(ids.size());
}

// The pictures the list's answer names, as its cards would take them.
std::vector<std::string> PicturesOf(const std::string &answer, const std::string &origin)
{
    std::vector<std::string> urls;
    Json::Value root;
    Json::Reader reader;
    if (!reader.parse(answer, root) || !root.isObject())
        return urls;
    const Json::Value &rows = root["result"];
    for (const Json::Value &row : rows) {
        if (!row.isObject() || !row["pic"].isString())
            continue;
        std::string pic = row["pic"].asString();
        pic = pic.substr(0, pic.find(','));
        if (!pic.empty())
            urls.push_back(pic[0] == '/' ? origin + pic : pic);
    }
    return urls;
}

// How many of the page's pictures our run fetched after its list request
// (all of them: none was fetched before the click), from the stand-in's
// record of the requests since `from`.
int FetchedAfterTheList(const sim::PlatformSim &server, size_t from, const std::vector<std::string> &pictures)
{
    const std::vector<sim::RecordedRequest> requests = server.requests();
    bool listed = false;
    int fetched = 0;
    for (size_t i = from; i < requests.size(); ++i) {
        const sim::RecordedRequest &r = requests[i];
        if (r.path == kSceneListPath && r.param("currentPage") == std::to_string(kPage))
            listed = true;
        else if (listed && std::find(pictures.begin(), pictures.end(), server.origin() + r.path) != pictures.end())
            ++fetched;
    }
    return fetched;
}

// The reference's list request (our run's, sent again by curl) and the
// page's pictures its answer names; false when either is missing.
bool PrepareReference(const sim::PlatformSim &server, const QString &work, std::vector<std::string> *listArgs,
                      std::vector<std::string> *pictureUrls)
{
    bench::ListRequest list;
    if (!bench::LastListRequest(server, kSceneListPath, kPage, &list, PageVRSceneLibListView_ViewTable::PageSize))
        return false;
    *listArgs = bench::CurlListArgs(list, work + QStringLiteral("/list-body"));
    std::vector<std::string> args{"curl"};
    args.insert(args.end(), listArgs->begin(), listArgs->end());
    const bench::ChildResult answer = bench::RunChild(args);
    *pictureUrls = PicturesOf(answer.allOutput, server.origin());
    return answer.ok && !listArgs->empty() && !pictureUrls->empty();
}

// The value after "name=" in a line of "name=value" words, or -1.
double Field(const std::string &line, const std::string &name)
{
    const size_t at = line.find(name + "=");
    return at == std::string::npos ? -1 : std::atof(line.c_str() + at + name.size() + 1);
}

// The reference's run (support/PlainPictureQueue.cpp), timed inside it from
// the list request's start to the last picture decoded, the tools' own
// starts not counted (a running program's is not). Seconds, or -1.
double RunReference(const std::vector<std::string> &listArgs, const QString &work, const std::string &origin,
                    int pictures)
{
    const QString dir = work + QStringLiteral("/curl");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    bench::SettleDisk(work.toStdString());
    std::vector<std::string> args{VOQ_PLAIN_QUEUE, dir.toStdString(), origin};
    args.insert(args.end(), listArgs.begin(), listArgs.end());
    const bench::ChildResult run = bench::RunChild(args);
    const std::string line = bench::LastLineStarting(run.allOutput, "list_s=");
    if (!run.ok || line.empty() || int(Field(line, "pictures")) != pictures) {
        std::fprintf(stderr, "the reference failed (exit code %d): %s\n", run.exitCode, run.allOutput.c_str());
        return -1;
    }
    const double decoded = Field(line, "decoded_s");
    std::printf("  reference: the list answered %.1f ms, the pictures' transfers finished %.1f to %.1f ms, the last "
                "decoded %.1f ms (whole process %.3f s)\n",
                Field(line, "list_s") * 1000, Field(line, "first_s") * 1000, Field(line, "fetched_s") * 1000,
                decoded * 1000, run.seconds);
    return decoded;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--client") == 0)
        return RunClient(argc, argv);

    // Where a person sees the page: the X display, or an Xvfb of this run.
    std::unique_ptr<XvfbDisplay> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        // A screen of a laptop's size: the main window (1130 x 760) fits whole.
        xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
        if (!xvfb->isRunning())
            xvfb.reset();
    }
    const bool onX = !qEnvironmentVariableIsEmpty("DISPLAY");
    if (onX && QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::fprintf(stderr, "needs xdotool on the PATH to click on the X display\n");
        return 2;
    }
    std::vector<std::string> env = bench::SignedInProgram::Environment(!onX);
    env.push_back(onX ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=offscreen");
    // This process only draws the pictures.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 9;
    bench::PrintLoad();
    std::printf("windows on %s\n", onX ? (xvfb ? "an Xvfb of this run" : "the X display")
                                       : "the offscreen platform (no X display, no Xvfb)");

    sim::PlatformSim server;
    server.loadDemoData();
    // Each answer leaves at once: without this, a reply written in two pieces
    // waits for the client's delayed acknowledgement on every request, and
    // that wait, not either client, would be what is measured.
    server.server().set_tcp_nodelay(true);
    const int covers = PutPictures(server);
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    // Ten connections at once, on both sides: see ListenBacklog.h.
    if (!bench::WidenListenBacklog(server.port()))
        std::printf("note: the stand-in's listening backlog could not be widened\n");
    std::printf("%d scenes on sale with JPEG covers of 20-100 KiB; page %d of the library clicked, %d pictures "
                "fetched at a time\n",
                covers, kPage, int(PageVRSceneLibListView_ViewTable::PageSize));
    std::fflush(stdout);

    QTemporaryDir work;
    const QString home = work.path() + QStringLiteral("/home");
    struct CaseFigures
    {
        bench::Pairs page;
        long long longestStall = 0;
        int sparesLeast = 1 << 30;
        int sparesMost = -1;
    };
    std::vector<CaseFigures> figures;
    for (const ClickCase &c : kCases)
        figures.push_back({bench::Pairs(std::string(c.name) + ", to the last picture", "s")});
    std::vector<std::string> listArgs;
    int pictures = -1;
    std::vector<std::string> pictureUrls;
    for (int i = 0; i < pairs; ++i) {
        for (size_t c = 0; c < figures.size(); ++c) {
            CaseFigures &figure = figures[c];
            // The first pair runs ours first: the reference sends our list request again.
            const auto ours = [&]() -> double {
                bench::SettleDisk(work.path().toStdString());
                const size_t requestsBefore = server.requests().size();
                const OursRun run = RunOurs(server.origin(), kCases[c].mode, home, env);
                if (!run.ok)
                    return -1;
                figure.longestStall = std::max(figure.longestStall, run.stall);
                figure.sparesLeast = std::min(figure.sparesLeast, run.spares);
                figure.sparesMost = std::max(figure.sparesMost, run.spares);
                std::printf("  ours (%s): %.3f s, %d cards; longest GUI stall %lld ms (%s)\n    %s\n", kCases[c].name,
                            run.seconds, run.cards, run.stall, run.what.substr(run.what.find(' ') + 1).c_str(),
                            run.steps.c_str());
                if (pictures < 0 && !PrepareReference(server, work.path(), &listArgs, &pictureUrls)) {
                    std::fprintf(stderr, "cannot prepare the reference from our list request\n");
                    return -1;
                }
                pictures = int(pictureUrls.size());
                // What is timed must include every picture's fetch.
                const int fetched = FetchedAfterTheList(server, requestsBefore, pictureUrls);
                if (fetched < pictures) {
                    std::fprintf(stderr, "our run fetched %d of the page's %d pictures after its list request\n",
                                 fetched, pictures);
                    return -1;
                }
                return run.seconds;
            };
            const auto reference = [&]() -> double {
                bench::SettleDisk(work.path().toStdString());
                return RunReference(listArgs, work.path(), server.origin(), pictures);
            };
            const auto [oursSeconds, referenceSeconds] = bench::Pairs::Run(i, ours, reference);
            if (oursSeconds < 0 || referenceSeconds < 0) {
                std::fprintf(stderr, "pair %d (%s): a side failed (ours %.3f, reference %.3f)\n", i + 1,
                             kCases[c].name, oursSeconds, referenceSeconds);
                return 1;
            }
            figure.page.Add(oursSeconds, referenceSeconds);
        }
    }
    QDir(home).removeRecursively();
    server.stop();
    std::printf("\n");
    double worst = 0;
    for (size_t c = 0; c < figures.size(); ++c) {
        const CaseFigures &figure = figures[c];
        figure.page.PrintSummary();
        std::printf("  longest GUI stall %lld ms; %d to %d spare cards ready at the press\n", figure.longestStall,
                    figure.sparesLeast, figure.sparesMost);
        worst = std::max(worst, figure.page.MedianRatio());
    }
    std::printf("page %d, the click to the last picture painted, over curl's list and pictures with each picture "
                "decoded as it came (target <= 1.5 in both cases): %.3f after 500 ms settled, %.3f at page 1's "
                "paint: %s\n",
                kPage, figures[0].page.MedianRatio(), figures[1].page.MedianRatio(),
                worst <= 1.5 ? "target met" : "target missed");
    bench::PrintLoad();
    // The worse of the two cases counts.
    bench::PrintRatio(worst);
    return worst <= 1.5 ? 0 : bench::kTargetMissed;
}
