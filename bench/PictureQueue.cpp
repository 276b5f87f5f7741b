// Pictures as a person meets them on a page of cards: JPEG pictures of 20-100
// KiB (real pictures, 0.2 to 0.6 megapixels) from the stand-in platform, in a
// window of the client's size holding one page of the scene grid's cards,
// each picture through the cards' own routine (one picture downloader per
// card, made by PictureCacheFile, into the picture cache, then decoded and
// scaled off the GUI thread to the card's 173 x 138 and painted in its
// label), five fetching at a time; against curl fetching the same addresses
// with `--parallel --parallel-max 5`.
//
// Ours is bench_picture_queue_child (support/PictureQueueChild.cpp), a whole
// process that fetches one picture of another address first (as a started
// client has), shows its page and times itself from the first fetch after the
// window's first paint to the last picture painted; curl is timed as a whole
// process. Each picture must have arrived whole on both sides.
// Runs of 100 pictures (the first figure) and of 300: what each further
// picture costs (the run of 300 less the run of 100, over 200) against curl's
// further picture plus a decode and scale of it by a plain program
// (support/PlainPictureDecode.cpp, run on curl's files, also 300 less 100).
// Pairs alternate which side runs first. The last line is the worse of the
// two medians of ours / the reference (target <= 2 each).
//
//   bench_PictureQueue [pictures, default 100] [pairs, default 9]

#include "bench/support/BenchPairs.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "support/XvfbDisplay.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kWorkers = 5;

qint64 FolderBytes(const QString &dir)
{
    qint64 bytes = 0;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    return bytes;
}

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

// The addresses of the first count pictures, as a list for ours and a
// configuration for curl.
bool WriteLists(const QString &folder, const std::vector<QString> &urls, int count)
{
    QFile list(QStringLiteral("%1/urls-%2.txt").arg(folder).arg(count));
    QFile config(QStringLiteral("%1/curl-%2.cfg").arg(folder).arg(count));
    if (!list.open(QIODevice::WriteOnly) || !config.open(QIODevice::WriteOnly))
        return false;
    QTextStream urlLines(&list), curlLines(&config);
    for (int i = 1; i <= count; ++i) {
        urlLines << urls[size_t(i - 1)] << '\n';
        curlLines << "url = \"" << urls[size_t(i - 1)] << "\"\noutput = \"p" << i << ".jpg\"\n";
    }
    return true;
}

struct Run
{
    double pictures = -1;  // ours: first fetch to last paint; curl and the plain decode: the whole process
    double whole = -1;     // ours' whole process
};

// Ours: the child's own time, or -1 when a picture did not come whole.
// first: the address of the picture it fetches before.
Run RunOurs(const QString &work, int count, qint64 bytes, const std::string &first)
{
    Run run;
    const QString dir = work + QStringLiteral("/run");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const bench::ChildResult r =
        bench::RunChild({VOQ_PICTURE_CHILD, QStringLiteral("%1/urls-%2.txt").arg(work).arg(count).toStdString(),
                         dir.toStdString(), first});
    const std::string line = bench::LastLineStarting(r.allOutput, "pictures_s=");
    if (!r.ok || line.empty() || FolderBytes(dir + QStringLiteral("/data/Images/static/files/bench")) != bytes) {
        std::fprintf(stderr, "our run of %d pictures failed: %s\n", count, r.allOutput.c_str());
        return run;
    }
    run.pictures = std::atof(line.c_str() + 11);
    run.whole = r.seconds;
    return run;
}

// curl's whole run and the plain program's decode of what it fetched.
std::pair<double, double> RunReference(const QString &work, int count, qint64 bytes)
{
    const QString dir = work + QStringLiteral("/curl");
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    const bench::ChildResult curl = bench::RunChild(
        {"curl", "-s", "-f", "--no-progress-meter", "--parallel", "--parallel-max", std::to_string(kWorkers),
         "--output-dir", dir.toStdString(), "-K", QStringLiteral("%1/curl-%2.cfg").arg(work).arg(count).toStdString()});
    if (!curl.ok || FolderBytes(dir) != bytes)
        return {-1, -1};
    const bench::ChildResult plain = bench::RunChild({VOQ_PLAIN_DECODE, dir.toStdString(), std::to_string(count)});
    return {curl.seconds, plain.ok ? plain.seconds : -1};
}

} // namespace

int main(int argc, char **argv)
{
    // Where a person sees the page: the X display, or an Xvfb of this run.
    std::unique_ptr<XvfbDisplay> xvfb;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        xvfb = std::make_unique<XvfbDisplay>("1366x768x24");
        if (!xvfb->isRunning()) {
            xvfb.reset();
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int more = 3 * count;
    const int pairs = argc > 2 ? std::max(5, std::atoi(argv[2])) : 9;
    bench::PrintLoad();
    std::printf("windows on %s\n", QGuiApplication::platformName() == QLatin1String("xcb")
                                       ? (xvfb ? "an Xvfb of this run" : "the X display")
                                       : "the offscreen platform");

    sim::PlatformSim server;
    // Each answer leaves at once: without this, a reply written in two pieces
    // waits for the client's delayed acknowledgement on every request, and
    // that wait, not either client, would be what is measured.
    server.server().set_tcp_nodelay(true);
    if (!server.start(0)) {
        std::fprintf(stderr, "cannot start the stand-in platform\n");
        return 1;
    }
    QTemporaryDir work;
    std::vector<QString> urls;
    qint64 bytes = 0, moreBytes = 0;
    for (int i = 1; i <= more; ++i) {
        // 20 to 100 KiB, spread evenly and always the same.
        const QByteArray picture = Picture(i, (20 + (i * 37) % 81) * 1024);
        if (i <= count)
            bytes += picture.size();
        moreBytes += picture.size();
        // Held in memory by the stand-in, so the server is not what is measured.
        const std::string path = "/static/files/bench/p" + std::to_string(i) + ".jpg";
        sim::putStaticFile(server, path, picture.toStdString());
        urls.push_back(QString::fromStdString(server.origin() + path));
    }
    if (!WriteLists(work.path(), urls, count) || !WriteLists(work.path(), urls, more))
        return 1;
    const std::string first = server.origin() + "/static/files/before/p0.jpg";
    sim::putStaticFile(server, "/static/files/before/p0.jpg", Picture(0, 60 * 1024).toStdString());
    std::printf("%d and %d JPEG pictures (%.1f and %.1f MiB), %d at a time; ours decodes, scales and paints each in "
                "a card of a page of ten\n",
                count, more, bytes / 1048576.0, moreBytes / 1048576.0, kWorkers);

    bench::Pairs queue(std::to_string(count) + " pictures, s", "s");
    bench::Pairs further("each further picture, ms", "ms");
    std::vector<double> wholes;
    for (int i = 0; i < pairs; ++i) {
        Run ours, oursMore;
        std::pair<double, double> reference, referenceMore;
        const auto oursSide = [&] {
            ours = RunOurs(work.path(), count, bytes, first);
            oursMore = RunOurs(work.path(), more, moreBytes, first);
        };
        const auto referenceSide = [&] {
            reference = RunReference(work.path(), count, bytes);
            referenceMore = RunReference(work.path(), more, moreBytes);
        };
        if (bench::Pairs::OursFirst(i)) {
            oursSide();
            referenceSide();
        } else {
            referenceSide();
            oursSide();
        }
        if (ours.pictures < 0 || oursMore.pictures < 0 || reference.first < 0 || reference.second < 0
            || referenceMore.first < 0 || referenceMore.second < 0) {
            std::fprintf(stderr, "a run did not fetch, decode or paint every picture\n");
            return 1;
        }
        queue.Add(ours.pictures, reference.first);
        const double extra = more - count;
        further.Add((oursMore.pictures - ours.pictures) / extra * 1000,
                    ((referenceMore.first - reference.first) + (referenceMore.second - reference.second)) / extra * 1000);
        wholes.push_back(ours.whole);
    }
    server.stop();
    queue.PrintSummary();
    further.PrintSummary();
    std::printf("our process of %d pictures from its start to its end (median): %.4f s\n", count, bench::Median(wholes));
    std::printf("%d pictures, the first fetch after the first paint to the last picture painted: %.3f of curl's "
                "whole run (target <= 2): %s\n",
                count, queue.MedianRatio(), queue.MedianRatio() <= 2 ? "target met" : "target missed");
    std::printf("each further picture: %.3f of curl's and a plain program's decode and scale (target <= 2): %s\n",
                further.MedianRatio(), further.MedianRatio() <= 2 ? "target met" : "target missed");
    bench::PrintLoad();
    bench::PrintRatio(std::max(queue.MedianRatio(), further.MedianRatio()));
    return 0;
}
