// Pictures as the cards fetch and show them: 100 JPEG pictures of 20-100 KiB
// (real pictures, 0.2 to 0.6 megapixels) from the stand-in platform, each
// through the cards' own routine (one picture downloader per card, made by
// PictureCacheFile, into the picture cache, then decoded and scaled off the
// GUI thread to the card's 173 x 138 and painted in its label), five cards
// fetching at a time, against curl fetching the same addresses with
// `--parallel --parallel-max 5`.
//
// Both run as whole processes, each into a fresh folder, in pairs whose order
// alternates; ours is bench_picture_queue_child (support/PictureQueueChild.cpp),
// which exits when every picture has been painted (all must have arrived).
// The start and end of our process alone (no picture) is printed too, and
// with the set-up a started client has done before its cards fetch, and the
// pictures alone (our process's first fetch to its last paint, as it times
// them) against curl's whole run. The last line is the median of ours / curl
// over the pairs, whole process against whole process (target <= 2).
//
//   bench_PictureQueue [pictures] [pairs]

#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "bench/support/BenchPairs.h"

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

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const int pairs = argc > 2 ? std::max(5, std::atoi(argv[2])) : 9;
    bench::PrintLoad();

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
    const QString listFile = work.path() + QStringLiteral("/urls.txt");
    const QString curlConfig = work.path() + QStringLiteral("/curl.cfg");
    qint64 total = 0;
    {
        QFile list(listFile), config(curlConfig);
        if (!list.open(QIODevice::WriteOnly) || !config.open(QIODevice::WriteOnly))
            return 1;
        QTextStream urls(&list), curl(&config);
        for (int i = 1; i <= count; ++i) {
            // 20 to 100 KiB, spread evenly and always the same.
            const QByteArray picture = Picture(i, (20 + (i * 37) % 81) * 1024);
            total += picture.size();
            // Held in memory by the stand-in, so the server is not what is measured.
            const std::string path = "/static/files/bench/p" + std::to_string(i) + ".jpg";
            sim::putStaticFile(server, path, picture.toStdString());
            const QString url = QString::fromStdString(server.origin() + path);
            urls << url << '\n';
            curl << "url = \"" << url << "\"\noutput = \"p" << i << ".jpg\"\n";
        }
    }
    std::printf("%d JPEG pictures, %.1f MiB in all, %d at a time; ours decodes, scales and paints each\n", count,
                total / 1048576.0, kWorkers);

    bench::Pairs queue("100 pictures", "s");
    std::vector<double> starts, setups, picturesAlone, curls;
    for (int i = 0; i < pairs; ++i) {
        double ours = -1, curl = -1;
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == bench::Pairs::OursFirst(i);
            const QString dir = work.path() + QStringLiteral("/run");
            QDir(dir).removeRecursively();
            QDir().mkpath(dir);
            if (oursNow) {
                const bench::ChildResult r =
                    bench::RunChild({VOQ_PICTURE_CHILD, listFile.toStdString(), dir.toStdString()});
                if (r.ok && FolderBytes(dir + QStringLiteral("/data/Images")) == total) {
                    ours = r.seconds;
                    const size_t at = r.allOutput.find("pictures_s=");
                    if (at != std::string::npos)
                        picturesAlone.push_back(std::atof(r.allOutput.c_str() + at + 11));
                    else
                        std::fprintf(stderr, "our process printed no pictures_s= line: %s\n", r.allOutput.c_str());
                }
            } else {
                const bench::ChildResult r = bench::RunChild({"curl", "-s", "-f", "--no-progress-meter", "--parallel", "--parallel-max",
                                                              std::to_string(kWorkers), "--output-dir",
                                                              dir.toStdString(), "-K", curlConfig.toStdString()});
                if (r.ok && FolderBytes(dir) == total)
                    curl = r.seconds;
            }
        }
        if (ours < 0 || curl < 0) {
            std::fprintf(stderr, "a run did not fetch every picture\n");
            return 1;
        }
        queue.Add(ours, curl);
        curls.push_back(curl);
        const bench::ChildResult start = bench::RunChild({VOQ_PICTURE_CHILD, "--start-only"});
        if (start.ok)
            starts.push_back(start.seconds);
        const QString setupDir = work.path() + QStringLiteral("/setup");
        QDir(setupDir).removeRecursively();
        const bench::ChildResult setup = bench::RunChild(
            {VOQ_PICTURE_CHILD, "--setup-only", std::to_string(count), setupDir.toStdString()});
        if (setup.ok)
            setups.push_back(setup.seconds);
    }
    server.stop();
    queue.PrintSummary();
    // What of ours is the process's start and end: its shared libraries
    // loaded and bound, not the pictures.
    std::printf("our process's start and end alone (median of %zu): %.4f s\n", starts.size(), bench::Median(starts));
    // And what a started client has already done when its cards fetch: the
    // window shown and painted, the first picture downloader made (the
    // catalogue driver, the network stack's first access manager).
    std::printf("with the window's first paint and the first downloader, no picture (median of %zu): %.4f s\n",
                setups.size(), bench::Median(setups));
    // The routine itself: from the first card's fetch to the last picture
    // painted, inside our process, against curl's whole run.
    std::printf("the pictures alone, first fetch to last paint inside our process (median of %zu): %.4f s, "
                "%.2f of curl's whole run (median %.4f s)\n",
                picturesAlone.size(), bench::Median(picturesAlone),
                bench::Median(picturesAlone) / bench::Median(curls), bench::Median(curls));
    std::printf("target: <= 2x curl's time\n");
    bench::PrintRatio(queue.MedianRatio());
    return 0;
}
