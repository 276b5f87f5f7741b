// Unpacking a scene package through the 7-Zip console wrapper (listing check,
// unpacking, end report) against running the 7-Zip program directly on the
// same archive with the same arguments.
//
// Two pass-phrase-protected 7z archives: many small files (20,000 of 1-8 KiB
// in 100 folders) and few large ones (default 256 MiB of mixed, partly
// compressible content in files of up to 64 MiB). Each run unpacks into an
// existing, empty folder, as the player's scene folder exists when a package
// is installed, after what earlier runs wrote has reached the disk. Pairs
// alternate which side runs first; a pair's ratio is the wrapper's
// throughput over the program's (target >= 0.95). Also printed: the
// listing alone (the program's "l -slt" run), against which the wrapper's
// extra time is judged. The last line is the lower median of the two
// archives.
//
//   bench_Format7zUnpack [large size in MiB] [pairs] [small files]

#include "app/AppPaths.h"
#include "bench/support/BenchPairs.h"
#include "platform/archives/Format7zHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kPhrase = QStringLiteral("bench-phrase");

bool WriteContent(const QString &path, qint64 bytes, quint32 seed)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QRandomGenerator random(seed);
    QByteArray block(int(qMin<qint64>(bytes, 1 << 20)), '\0');
    while (bytes > 0) {
        // Half random, half repeated text: a scene's textures and meshes are neither.
        for (int i = 0; i + 4 <= block.size() / 2; i += 4)
            *reinterpret_cast<quint32 *>(block.data() + i) = random.generate();
        for (int i = block.size() / 2; i < block.size(); ++i)
            block[i] = "vertex normal uv "[i % 17];
        const qint64 n = qMin<qint64>(bytes, block.size());
        if (file.write(block.constData(), n) != n)
            return false;
        bytes -= n;
    }
    return true;
}

bool BuildLarge(const QString &dir, qint64 totalBytes)
{
    for (int i = 0; totalBytes > 0; ++i) {
        const qint64 size = qMin<qint64>(totalBytes, 64ll << 20);
        if (!WriteContent(QStringLiteral("%1/Content/mesh_%2.uasset").arg(dir).arg(i), size, quint32(i + 1)))
            return false;
        totalBytes -= size;
    }
    return true;
}

bool BuildSmall(const QString &dir, int files, qint64 *totalBytes)
{
    *totalBytes = 0;
    for (int i = 0; i < files; ++i) {
        const qint64 size = 1024 + (qint64(i) * 7919) % (7 * 1024 + 1);  // 1 to 8 KiB
        *totalBytes += size;
        if (!WriteContent(QStringLiteral("%1/Content/mat_%2/m_%3.uasset").arg(dir).arg(i % 100).arg(i), size,
                          quint32(1000 + i)))
            return false;
    }
    return true;
}

// The program run directly, as a whole process; its output is read and let go.
// The pass phrase goes to the program's input, as the wrapper gives it.
bench::ChildResult RunProgram(const QString &program, const QStringList &arguments)
{
    std::vector<std::string> args{program.toStdString()};
    for (const QString &a : arguments)
        args.push_back(a.toStdString());
    return bench::RunChild(args, {}, kPhrase.toStdString() + "\n");
}

// Seconds of one unpacking through the wrapper, or -1 when it failed.
double UnpackWithWrapper(const QString &program, const QString &archive, const QString &target)
{
    Format7zHandler handler(program, kPhrase, nullptr);
    bool success = false;
    QEventLoop loop;
    QObject::connect(&handler, &Format7zHandler::Signal_return_back_handle_result, &loop, [&](bool ok, QString) {
        success = ok;
        loop.quit();
    });
    const double start = bench::Now();
    handler.Call7zWithArgs(false, archive, target);
    loop.exec();
    const double elapsed = bench::Now() - start;
    return success ? elapsed : -1;
}

double TimeProgram(const QString &program, const QStringList &arguments)
{
    const bench::ChildResult r = RunProgram(program, arguments);
    return r.ok ? r.seconds : -1;
}

// Pairs of one archive; false when a run failed.
bool Measure(const char *name, const QString &program, const QString &archive, double mib, const QString &work,
             int pairs, std::vector<bench::Pairs> &summaries)
{
    bench::Pairs throughput(std::string(name) + ", MiB/s", "MiB/s");
    std::vector<double> listing, extra;
    const QString target = work + QStringLiteral("/out");
    for (int i = 0; i < pairs; ++i) {
        double wrapper = -1, direct = -1;
        for (int side = 0; side < 2; ++side) {
            QDir(target).removeRecursively();
            QDir().mkpath(target);
            bench::SettleDisk(work.toStdString());
            if ((side == 0) == bench::Pairs::OursFirst(i))
                wrapper = UnpackWithWrapper(program, archive, target);
            else
                direct = TimeProgram(program, Format7zHandler::BuildArguments(false, archive, target, kPhrase));
        }
        const double list =
            TimeProgram(program, {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("--"), archive});
        if (wrapper < 0 || direct < 0 || list < 0) {
            std::fprintf(stderr, "%s: a run failed\n", name);
            return false;
        }
        throughput.Add(mib / wrapper, mib / direct);
        listing.push_back(list * 1000);
        extra.push_back((wrapper - direct) * 1000);
    }
    QDir(target).removeRecursively();
    throughput.PrintSummary();
    std::printf("%-36s the wrapper's extra time %.0f ms; the listing alone %.0f ms (medians)\n",
                throughput.Name().c_str(), bench::Median(extra), bench::Median(listing));
    summaries.push_back(throughput);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const qint64 largeMiB = argc > 1 ? std::atoll(argv[1]) : 256;
    const int pairs = argc > 2 ? std::max(5, std::atoi(argv[2])) : 5;
    const int smallFiles = argc > 3 ? std::atoi(argv[3]) : 20000;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (program.isEmpty() || largeMiB <= 0 || smallFiles <= 0) {
        std::fprintf(stderr, "needs 7zz on the PATH; usage: bench_Format7zUnpack [large size in MiB] [pairs] [small files]\n");
        return 2;
    }
    bench::PrintLoad();

    QTemporaryDir work;
    UserDataDir = work.path() + QStringLiteral("/VOQVR_Data/");  // the wrapper's log lines go here
    QDir().mkpath(UserDataDir);
    const QString smallArchive = work.path() + QStringLiteral("/small.voqvr");
    const QString largeArchive = work.path() + QStringLiteral("/large.voqvr");
    qint64 smallBytes = 0;
    {
        const QString source = work.path() + QStringLiteral("/scene");
        if (!BuildSmall(source, smallFiles, &smallBytes)
            || !RunProgram(program, Format7zHandler::BuildArguments(true, source, smallArchive, kPhrase)).ok) {
            std::fprintf(stderr, "cannot build the archive of small files\n");
            return 1;
        }
        QDir(source).removeRecursively();
        if (!BuildLarge(source, largeMiB << 20)
            || !RunProgram(program, Format7zHandler::BuildArguments(true, source, largeArchive, kPhrase)).ok) {
            std::fprintf(stderr, "cannot build the archive of large files\n");
            return 1;
        }
        QDir(source).removeRecursively();
    }
    std::printf("many small: %d files, %.1f MiB; few large: %lld MiB; %d pairs each\n", smallFiles,
                smallBytes / 1048576.0, static_cast<long long>(largeMiB), pairs);

    std::vector<bench::Pairs> summaries;
    if (!Measure("many small files", program, smallArchive, smallBytes / 1048576.0, work.path(), pairs, summaries)
        || !Measure("few large files", program, largeArchive, double(largeMiB), work.path(), pairs, summaries))
        return 1;

    double worst = 1e9;
    std::printf("\n");
    for (const bench::Pairs &s : summaries) {
        s.PrintSummary();
        worst = std::min(worst, s.MedianRatio());
    }
    std::printf("target: >= 0.95 of the program's own throughput; the last line is the lower\n");
    bench::PrintRatio(worst);
    return worst >= 0.95 ? 0 : bench::kTargetMissed;
}
