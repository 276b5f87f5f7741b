// A page of the scene library's pictures as a person waits for them: from
// the click on the page bar to the last picture painted in the main window's
// grid, against curl fetching the same list and pictures with the grid's
// parallelism and a plain program decoding them.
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
//     answered, its rows handed to the GUI thread, the cards built (from the
//     spare cards the grid made while the window was idle after its first
//     page), each card's picture fetched by its own downloader (the grid
//     starts them all, ten, before it fills the cards in), saved into the
//     picture cache, reported to the picture janitor, decoded and scaled off
//     the GUI thread as its download saves it, shown and painted.
//     The longest stall of the GUI thread over that time is printed beside.
//   - The reference, timed the same way (inside each program, its own start
//     not counted, as the running program's is not): curl posting the same
//     list request (the body and headers our run sent, recorded by the
//     stand-in; curl's own time_total), curl fetching that page's pictures
//     ten at once (--parallel --parallel-immediate --parallel-max 10; the
//     longest transfer's time_total), and a plain program decoding each to
//     cover the card's picture (support/PlainPictureDecode.cpp; its own time
//     from the first read to the last cut). Their whole processes' time is
//     printed beside.
// Windows are shown on the X display when there is one (DISPLAY), else on an
// Xvfb this benchmark starts (a display number no other server holds), else
// on the offscreen platform. Pairs alternate which side runs first. Each pair
// prints as it comes; then the median of the per-pair ratios (target <= 1.5),
// which is the last line's ratio=.
//
//   bench_PictureQueue [pairs, default 9]

#include "app/helpers/ThisImageCommon.h"
#include "bench/support/BenchPairs.h"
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
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/lists/ListTableCore.h"
#include "widgets/lists/paging/SelectPagesBar.h"
#include "widgets/lists/paging/SelectPagesBar_Item.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <json/json.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

namespace {

// The page clicked on the page bar.
const int kPage = 2;
// The grid starts every card's picture at once.
const int kParallel = PageVRSceneLibListView_ViewTable::PageSize;
const char kSceneListPath[] = "/room/api/room/sceneList";

// ----- the child: the program's path -----

// A card of the page shown before the click (a new card may take the
// address of a deleted one, so the cards are marked, not remembered).
const char kOldCard[] = "benchShownBeforeTheClick";

bool IsOld(const QObject *card)
{
    return card->property(kOldCard).toBool();
}

// The picture a card shows until its own has come (taken from the pixmap
// cache, so every card's copy has the same cache key).
const char kCardPlaceholder[] = ":images/voqvr/other/bg_item_no_pic.png";

// The first paint of each new card's picture with its own picture in it (the
// placeholder a card shows until then does not count).
class PicturePaints : public QObject
{
public:
    qint64 placeholder = 0;
    QHash<QObject *, double> painted;  // picture label -> when
    QHash<QObject *, double> cards;    // new card -> its first paint
    QHash<QObject *, double> built;    // new card -> its show (made, filled and about to paint)

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *made = qobject_cast<PageVRSceneLibListView_RowItem *>(watched);
            if (made && !IsOld(made) && !built.contains(made))
                built.insert(made, bench::Now());
            return false;
        }
        if (event->type() != QEvent::Paint || painted.contains(watched))
            return false;
        if (auto *card = qobject_cast<PageVRSceneLibListView_RowItem *>(watched)) {
            if (!IsOld(card) && !cards.contains(card))
                cards.insert(card, bench::Now());
            return false;
        }
        auto *label = qobject_cast<Clickable_QLabel *>(watched);
        auto *card = label ? qobject_cast<PageVRSceneLibListView_RowItem *>(label->parentWidget()) : nullptr;
        if (!card || IsOld(card) || card->Picture() != label)
            return false;
        const QPixmap shown = label->pixmap(Qt::ReturnByValue);
        if (!shown.isNull() && shown.cacheKey() != placeholder)
            painted.insert(label, bench::Now());
        return false;
    }
};

int RunClient(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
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
    // The window settles before the click.
    bench::LongestStall([] { return false; }, 500);

    PicturePaints paints;
    {
        QLabel scratch;
        if (!ThisImageCommon::SetLabelPicture(&scratch, PageVRSceneLibListView_RowItem::PictureWidth,
                                              PageVRSceneLibListView_RowItem::PictureHeight, kCardPlaceholder, false,
                                              false, false, false)) {
            std::fprintf(stderr, "the child could not read the cards' placeholder picture\n");
            return 1;
        }
        paints.placeholder = scratch.pixmap(Qt::ReturnByValue).cacheKey();
    }
    for (PageVRSceneLibListView_RowItem *card : grid->View()->Cards())
        card->setProperty(kOldCard, true);
    app.installEventFilter(&paints);
    bench::PressClock press;
    app.installEventFilter(&press);
    press.armed = true;
    const double clicked = bench::Now();
    if (!program.Click(item)) {
        std::fprintf(stderr, "the child could not click\n");
        return 1;
    }
    int cards = 0;
    const auto whole = [&] {
        const QList<PageVRSceneLibListView_RowItem *> shown = grid->View()->Cards();
        cards = shown.size();
        return ListTableCore::running_loads() == 0 && shown.size() == PageVRSceneLibListView_ViewTable::PageSize
               && std::none_of(shown.begin(), shown.end(),
                               [&](PageVRSceneLibListView_RowItem *card) {
                                   return IsOld(card) || !paints.painted.contains(card->Picture());
                               });
    };
    const bench::Stalls stalls = bench::LongestStall(whole, 60000);
    if (stalls.longest < 0) {
        std::fprintf(stderr, "the child's page %d did not show its %d pictures (%d cards, %d pictures painted)\n",
                     kPage, PageVRSceneLibListView_ViewTable::PageSize, cards, int(paints.painted.size()));
        for (PageVRSceneLibListView_RowItem *card : grid->View()->Cards()) {
            if (paints.painted.contains(card->Picture()))
                continue;
            const QRect shown = card->visibleRegion().boundingRect();
            std::fprintf(stderr, "  scene %d: new %d, picture %s, downloading %d, visible part %dx%d\n", card->SceneId(),
                         !IsOld(card),
                         card->Picture()->pixmap(Qt::ReturnByValue).isNull() ? "none" : "set, not painted",
                         card->HasPictureDownloader(), shown.width(), shown.height());
        }
        return 1;
    }
    double last = 0, firstCard = 1e300, lastCard = 0, firstPicture = 1e300;
    for (double at : paints.painted) {
        last = std::max(last, at);
        firstPicture = std::min(firstPicture, at);
    }
    for (double at : paints.cards) {
        firstCard = std::min(firstCard, at);
        lastCard = std::max(lastCard, at);
    }
    double firstBuilt = 1e300, lastBuilt = 0;
    for (double at : paints.built) {
        firstBuilt = std::min(firstBuilt, at);
        lastBuilt = std::max(lastBuilt, at);
    }
    const double start = press.pressed > 0 ? press.pressed : clicked;
    std::printf("steps: cards built %.1f to %.1f ms, first painted %.1f ms, last %.1f ms; pictures painted %.1f to "
                "%.1f ms\n",
                (firstBuilt - start) * 1000, (lastBuilt - start) * 1000, (firstCard - start) * 1000,
                (lastCard - start) * 1000, (firstPicture - start) * 1000, (last - start) * 1000);
    std::printf("stall: %s\n", stalls.what.c_str());
    std::printf("ok %.6f %d %lld\n", last - start, cards, static_cast<long long>(stalls.longest));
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
    std::string what;
    std::string steps;
};

OursRun RunOurs(const std::string &origin, const QString &folder, const std::vector<std::string> &env)
{
    OursRun run;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    std::vector<std::string> environment = env;
    environment.push_back("HOME=" + folder.toStdString());
    const bench::ChildResult r = bench::RunChild({bench::SelfPath(), "--client", origin}, environment);
    run.ok = r.ok
             && std::sscanf(bench::LastLineStarting(r.allOutput, "ok ").c_str(), "ok %lf %d %lld", &run.seconds,
                            &run.cards, &run.stall)
                    == 3;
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

// The list request of our last run, to be sent again by curl.
struct ListRequest
{
    std::string url;
    std::string body;
    std::vector<std::string> headers;  // "Name: value"
};

bool LastListRequest(const sim::PlatformSim &server, ListRequest *list)
{
    const std::vector<sim::RecordedRequest> lists = server.requestsTo(kSceneListPath);
    if (lists.empty())
        return false;
    const sim::RecordedRequest &last = lists.back();
    if (last.param("currentPage") != std::to_string(kPage)) {
        std::fprintf(stderr, "the last list request is not for page %d: %s\n", kPage, last.body.c_str());
        return false;
    }
    list->url = server.origin() + last.target;
    list->body = last.body;
    list->headers.clear();
    for (const auto &header : last.headers) {
        std::string name = header.first;
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // What curl sets itself, or what belongs to that one connection.
        if (name == "host" || name == "content-length" || name == "connection" || name == "accept-encoding"
            || name == "remote_addr" || name == "remote_port" || name == "local_addr" || name == "local_port")
            continue;
        list->headers.push_back(header.first + ": " + header.second);
    }
    return true;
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

std::vector<std::string> CurlListArgs(const ListRequest &list, const QString &work, const std::string &output)
{
    std::vector<std::string> args{"curl", "-s", "-f", "-o", output, "--data-binary",
                                  "@" + (work + QStringLiteral("/list-body")).toStdString()};
    for (const std::string &header : list.headers)
        args.insert(args.end(), {"-H", header});
    args.push_back(list.url);
    return args;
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

// The largest of the "%{time_total}" lines curl wrote (one a transfer), or -1.
double LongestTransfer(const bench::ChildResult &curl)
{
    double longest = -1;
    size_t at = 0;
    while (at < curl.allOutput.size()) {
        const size_t end = curl.allOutput.find('\n', at);
        const std::string line = curl.allOutput.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty())
            longest = std::max(longest, std::atof(line.c_str()));
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return longest;
}

// The reference's run, timed as ours is: inside each program, from its
// first request to its last picture decoded, their own starts not counted
// (a running program's is not): curl's own time of the list request, then
// of the longest of the pictures it fetched at once, then the plain
// program's own time to decode them. Seconds, or -1.
double RunReference(const ListRequest &list, const QString &work, int pictures)
{
    const QString dir = work + QStringLiteral("/curl");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    bench::SettleDisk(work.toStdString());
    std::vector<std::string> listArgs = CurlListArgs(list, work, (dir + QStringLiteral("/list.json")).toStdString());
    listArgs.insert(listArgs.end() - 1, {"-w", "%{time_total}\n"});
    const bench::ChildResult listed = bench::RunChild(listArgs);
    // All at once, as the grid starts its cards' downloads: no waiting to see
    // whether one connection could carry several.
    const bench::ChildResult fetched = bench::RunChild(
        {"curl", "-s", "-f", "--no-progress-meter", "--parallel", "--parallel-immediate", "--parallel-max",
         std::to_string(kParallel), "-w", "%{time_total}\n", "--output-dir", dir.toStdString(), "-K",
         (work + QStringLiteral("/pictures.cfg")).toStdString()});
    const bench::ChildResult decoded = bench::RunChild({VOQ_PLAIN_DECODE, dir.toStdString(), std::to_string(pictures)});
    const std::string decodeLine = bench::LastLineStarting(decoded.allOutput, "decode_s=");
    if (!listed.ok || !fetched.ok || !decoded.ok || decodeLine.empty())
        return -1;
    const double list_s = LongestTransfer(listed);
    const double pictures_s = LongestTransfer(fetched);
    const double decode_s = std::atof(decodeLine.c_str() + std::strlen("decode_s="));
    std::printf("  reference: the list %.3f s, the pictures %.3f s, their decode %.3f s (whole processes %.3f s)\n",
                list_s, pictures_s, decode_s, listed.seconds + fetched.seconds + decoded.seconds);
    return list_s < 0 || pictures_s < 0 ? -1 : list_s + pictures_s + decode_s;
}

// Writes the list's body and the pictures' curl configuration for the
// reference; the pictures' count, or -1.
int PrepareReference(const ListRequest &list, const QString &work, const std::string &origin,
                     std::vector<std::string> *pictureUrls)
{
    QFile body(work + QStringLiteral("/list-body"));
    if (!body.open(QIODevice::WriteOnly) || body.write(list.body.data(), qint64(list.body.size())) != qint64(list.body.size()))
        return -1;
    body.close();
    const std::string answerPath = (work + QStringLiteral("/list-answer.json")).toStdString();
    if (!bench::RunChild(CurlListArgs(list, work, answerPath)).ok)
        return -1;
    QFile answer(QString::fromStdString(answerPath));
    if (!answer.open(QIODevice::ReadOnly))
        return -1;
    const std::vector<std::string> urls = PicturesOf(answer.readAll().toStdString(), origin);
    *pictureUrls = urls;
    QFile config(work + QStringLiteral("/pictures.cfg"));
    if (urls.empty() || !config.open(QIODevice::WriteOnly))
        return -1;
    QTextStream lines(&config);
    for (size_t i = 0; i < urls.size(); ++i)
        lines << "url = \"" << QString::fromStdString(urls[i]) << "\"\noutput = \"p" << (i + 1) << ".jpg\"\n";
    return int(urls.size());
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
                covers, kPage, kParallel);
    std::fflush(stdout);

    QTemporaryDir work;
    const QString home = work.path() + QStringLiteral("/home");
    bench::Pairs page("page " + std::to_string(kPage) + ", click to last picture", "s");
    long long longestStall = 0;
    ListRequest list;
    int pictures = -1;
    std::vector<std::string> pictureUrls;
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, reference = -1;
        // The first pair runs ours first: the reference sends our list request again.
        for (int side = 0; side < 2; ++side) {
            bench::SettleDisk(work.path().toStdString());
            if ((side == 0) == bench::Pairs::OursFirst(i)) {
                const size_t requestsBefore = server.requests().size();
                const OursRun run = RunOurs(server.origin(), home, env);
                if (!run.ok)
                    return 1;
                ours = run.seconds;
                longestStall = std::max(longestStall, run.stall);
                std::printf("  ours: %.3f s, %d cards; longest GUI stall %lld ms (%s)\n    %s\n", run.seconds, run.cards,
                            run.stall, run.what.substr(run.what.find(' ') + 1).c_str(), run.steps.c_str());
                if (pictures < 0
                    && (!LastListRequest(server, &list)
                        || (pictures = PrepareReference(list, work.path(), server.origin(), &pictureUrls)) <= 0)) {
                    std::fprintf(stderr, "cannot prepare the reference from our list request\n");
                    return 1;
                }
                // What is timed must include every picture's fetch.
                const int fetched = FetchedAfterTheList(server, requestsBefore, pictureUrls);
                if (fetched < pictures) {
                    std::fprintf(stderr, "our run fetched %d of the page's %d pictures after its list request\n",
                                 fetched, pictures);
                    return 1;
                }
            } else {
                reference = RunReference(list, work.path(), pictures);
            }
        }
        if (ours < 0 || reference < 0) {
            std::fprintf(stderr, "pair %d: a side failed (ours %.3f, reference %.3f)\n", i + 1, ours, reference);
            return 1;
        }
        page.Add(ours, reference);
    }
    QDir(home).removeRecursively();
    server.stop();
    std::printf("\n");
    page.PrintSummary();
    std::printf("longest GUI stall of our runs: %lld ms\n", longestStall);
    std::printf("page %d, the click to the last picture painted: %.3f of curl's list and pictures and a plain "
                "decode (target <= 1.5): %s\n",
                kPage, page.MedianRatio(), page.MedianRatio() <= 1.5 ? "target met" : "target missed");
    bench::PrintLoad();
    bench::PrintRatio(page.MedianRatio());
    return 0;
}
