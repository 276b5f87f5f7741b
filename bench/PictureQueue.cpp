// Pictures as the cards fetch them: 100 pictures of 20-100 KiB from the
// stand-in platform, each through the cards' own routine (one picture
// downloader per card, made by PictureCacheFile, into the picture cache),
// five cards fetching at a time, against curl fetching the same addresses
// with `--parallel --parallel-max 5`.
//
// Both run as whole processes, each into a fresh folder; ours is
// bench_picture_queue_child (support/PictureQueueChild.cpp), which exits when
// every picture has been answered (all must have arrived). The start and end
// of our process alone (no picture) is printed too. The last line is
// the median of ours / curl over the pairs (target <= 2).
//
//   bench_PictureQueue [pictures] [pairs]

#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "bench/support/BenchPairs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
            const qint64 size = (20 + (i * 37) % 81) * 1024;
            total += size;
            // Held in memory by the stand-in, so the server is not what is measured.
            const std::string path = "/static/files/bench/p" + std::to_string(i) + ".png";
            sim::putStaticFile(server, path, sim::generatedContent(path, 0, size_t(size)));
            const QString url = QString::fromStdString(server.origin() + path);
            urls << url << '\n';
            curl << "url = \"" << url << "\"\noutput = \"p" << i << ".png\"\n";
        }
    }
    std::printf("%d pictures, %.1f MiB in all, %d at a time\n", count, total / 1048576.0, kWorkers);

    bench::Pairs queue("100 pictures", "s");
    std::vector<double> starts;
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
                if (r.ok && FolderBytes(dir + QStringLiteral("/data/Images")) == total)
                    ours = r.seconds;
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
        const bench::ChildResult start = bench::RunChild({VOQ_PICTURE_CHILD, "--start-only"});
        if (start.ok)
            starts.push_back(start.seconds);
    }
    server.stop();
    queue.PrintSummary();
    // What of ours is the process's start and end: its shared libraries
    // loaded and bound, not the pictures.
    std::printf("our process's start and end alone (median of %zu): %.4f s\n", starts.size(), bench::Median(starts));
    std::printf("target: <= 2x curl's time\n");
    bench::PrintRatio(queue.MedianRatio());
    return 0;
}
