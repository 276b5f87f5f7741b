// Unpacking a scene package through the 7-Zip console wrapper against running
// the 7-Zip program directly on the same archive.
//
// Builds one pass-phrase-protected 7z archive of the given size (default
// 256 MiB: a few large files of mixed, partly compressible content and many
// small ones), then unpacks it in turn with the program itself and with
// Format7zHandler (listing check, unpacking, end report), each a number of
// rounds into a fresh folder. Prints the best time of each, the throughput
// and the wrapper's ratio to the program.
//
//   bench_Format7zUnpack [size in MiB] [rounds]

#include "app/AppPaths.h"
#include "data/transfers/Format7zHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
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
    QByteArray block(1 << 20, '\0');
    while (bytes > 0) {
        // Half random, half repeated text: a scene's textures and meshes are neither.
        for (int i = 0; i < block.size() / 2; i += 4)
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

bool BuildSource(const QString &dir, qint64 totalBytes)
{
    const qint64 smallCount = 400;
    const qint64 smallSize = 8 * 1024;
    qint64 large = totalBytes - smallCount * smallSize;
    for (int i = 0; large > 0; ++i) {
        const qint64 size = qMin<qint64>(large, 64ll << 20);
        if (!WriteContent(QStringLiteral("%1/Content/mesh_%2.uasset").arg(dir).arg(i), size, quint32(i + 1)))
            return false;
        large -= size;
    }
    for (int i = 0; i < smallCount; ++i)
        if (!WriteContent(QStringLiteral("%1/Content/mat/m_%2.uasset").arg(dir).arg(i), smallSize, quint32(1000 + i)))
            return false;
    return true;
}

bool RunProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(-1))
        return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Milliseconds of one unpacking through the wrapper, or -1 when it failed.
qint64 UnpackWithWrapper(const QString &program, const QString &archive, const QString &target)
{
    Format7zHandler handler(program, kPhrase, nullptr);
    bool success = false;
    QEventLoop loop;
    QObject::connect(&handler, &Format7zHandler::Signal_return_back_handle_result, &loop, [&](bool ok, QString) {
        success = ok;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    handler.Call7zWithArgs(false, archive, target);
    loop.exec();
    const qint64 elapsed = timer.elapsed();
    return success ? elapsed : -1;
}

qint64 UnpackDirectly(const QString &program, const QString &archive, const QString &target)
{
    QElapsedTimer timer;
    timer.start();
    const bool ok = RunProgram(program, Format7zHandler::BuildArguments(false, archive, target, kPhrase));
    const qint64 elapsed = timer.elapsed();
    return ok ? elapsed : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const qint64 sizeMiB = argc > 1 ? std::atoll(argv[1]) : 256;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (program.isEmpty() || sizeMiB <= 0 || rounds <= 0) {
        std::fprintf(stderr, "needs 7zz on the PATH; usage: bench_Format7zUnpack [size in MiB] [rounds]\n");
        return 2;
    }

    QTemporaryDir work;
    UserDataDir = work.path() + QStringLiteral("/VOQVR_Data/"); // the wrapper's log lines go here
    QDir().mkpath(UserDataDir);
    const QString source = work.path() + QStringLiteral("/scene");
    const QString archive = work.path() + QStringLiteral("/scene.voqvr");
    if (!BuildSource(source, sizeMiB << 20)
        || !RunProgram(program, Format7zHandler::BuildArguments(true, source, archive, kPhrase))) {
        std::fprintf(stderr, "cannot build the archive\n");
        return 1;
    }
    QDir(source).removeRecursively();
    std::printf("archive: %lld MiB unpacked, %.1f MiB packed, %d rounds each\n", static_cast<long long>(sizeMiB),
                QFileInfo(archive).size() / 1048576.0, rounds);

    qint64 bestDirect = -1;
    qint64 bestWrapper = -1;
    for (int round = 0; round < rounds; ++round) {
        // Alternate the order so neither side always meets a warmer cache.
        for (int side = 0; side < 2; ++side) {
            const bool wrapper = (round + side) % 2 == 1;
            const QString target = work.path() + QStringLiteral("/out");
            QDir(target).removeRecursively();
            const qint64 ms = wrapper ? UnpackWithWrapper(program, archive, target)
                                      : UnpackDirectly(program, archive, target);
            if (ms < 0) {
                std::fprintf(stderr, "%s unpacking failed\n", wrapper ? "wrapper" : "direct");
                return 1;
            }
            qint64 &best = wrapper ? bestWrapper : bestDirect;
            best = best < 0 ? ms : qMin(best, ms);
        }
    }

    const double mib = double(sizeMiB);
    std::printf("7zz directly:      %6lld ms  %8.1f MiB/s\n", static_cast<long long>(bestDirect),
                mib * 1000.0 / qMax<qint64>(bestDirect, 1));
    std::printf("Format7zHandler:   %6lld ms  %8.1f MiB/s\n", static_cast<long long>(bestWrapper),
                mib * 1000.0 / qMax<qint64>(bestWrapper, 1));
    std::printf("ratio wrapper/7zz: %.3f\n", double(bestWrapper) / double(qMax<qint64>(bestDirect, 1)));
    return 0;
}
