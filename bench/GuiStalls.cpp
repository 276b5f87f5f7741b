// The longest stall of the GUI thread's event loop (the time between two
// ticks of a 1 ms timer) while the window's thread drives three kinds of work:
//   1. a scene package of one large file downloaded from the in-process
//      stand-in through the program's wiring: the card's "下载" (the hub's
//      checked download), the catalogue driver's package downloader writing
//      the kept partial file, the transfer history with its store, the card's
//      ring following the progress, through to the package's arrival;
//   2. a package of many small files unpacked through the 7-Zip wrapper
//      (the listing is read and every entry checked before unpacking);
//   3. a page of ten cards loading their pictures with a cold picture cache,
//      through the cards' own routine (one picture downloader per card, the
//      picture decoded and scaled for the card).
// A person notices a stall above 50 ms. Each case prints its longest stall;
// the last line is the longest of all over 50 ms (target: <= 1). An idle
// event loop is measured first for as long: on a loaded machine the
// scheduler alone stalls it, and that figure is printed beside the cases.
//
//   bench_GuiStalls [download MiB, default 1024] [small files, default 20000]

#include "app/AppPaths.h"
#include "app/UserConfig.h"
#include "data/transfers/Format7zHandler.h"
#include "data/transfers/OffThreadJob.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "bench/BenchChild.h"
#include "bench/support/BenchPairs.h"
#include "bench/support/SceneDownloadRig.h"
#include "bench/support/StallMeter.h"
#include "platform-sim/FileRoutes.h"
#include "platform-sim/PlatformSim.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

namespace {

const QString kPhrase = QStringLiteral("bench-phrase");

// Where the longest stall of the last case ended, ms after its start, and
// how long the case ran.
qint64 g_stallAt = 0;
qint64 g_caseMs = 0;

qint64 LongestStall(const std::function<bool()> &done)
{
    const bench::Stalls stalls = bench::LongestStall(done);
    g_stallAt = stalls.at;
    g_caseMs = stalls.ran;
    return stalls.longest;
}

qint64 DownloadCase(bench::SceneDownloadRig &rig, sim::PlatformSim &server, qint64 mib)
{
    const std::string path = "/static/gen/" + std::to_string(mib << 20) + "/package.voqvr";
    rig.ShowCard(7001, QString::fromStdString(server.origin() + path));
    bench::SettleDisk(UserDataDir.toStdString());
    rig.Click();
    const qint64 stall = LongestStall([&] { return rig.Arrived(); });
    return rig.ArrivedOk() ? stall : -1;
}

qint64 UnpackCase(const QString &program, const QString &work, int files)
{
    const QString source = work + QStringLiteral("/scene");
    const QString archive = work + QStringLiteral("/small.voqvr");
    for (int i = 0; i < files; ++i) {
        QDir().mkpath(QStringLiteral("%1/Content/mat_%2").arg(source).arg(i % 100));
        QFile file(QStringLiteral("%1/Content/mat_%2/m_%3.uasset").arg(source).arg(i % 100).arg(i));
        if (!file.open(QIODevice::WriteOnly))
            return -1;
        file.write(QByteArray(1024 + (i * 7919) % (7 * 1024 + 1), char('a' + i % 26)));
    }
    std::vector<std::string> args{program.toStdString()};
    for (const QString &a : Format7zHandler::BuildArguments(true, source, archive, kPhrase))
        args.push_back(a.toStdString());
    if (!bench::RunChild(args, {}, kPhrase.toStdString() + "\n").ok)
        return -1;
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
    const qint64 stall = LongestStall([&] { return ended; });
    QDir(target).removeRecursively();
    return success ? stall : -1;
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

qint64 CardsCase(sim::PlatformSim &server)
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
    return LongestStall([&] {
        return std::all_of(cards.begin(), cards.end(), [](BenchCard *card) { return card->Shows(); });
    });
}

} // namespace

int main(int argc, char **argv)
{
    // Where a user sees the window: the X display when there is one.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const qint64 mib = argc > 1 ? std::max(1LL, std::atoll(argv[1])) : 1024;
    const int files = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20000;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (program.isEmpty()) {
        std::fprintf(stderr, "needs 7zz on the PATH; usage: bench_GuiStalls [download MiB] [small files]\n");
        return 2;
    }
    bench::PrintLoad();
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
    QDir().mkpath(UserConfig().imagesDir);
    QDir().mkpath(UserConfig().tempImagesDir);
    sim::PlatformSim server;
    server.loadDemoData();
    if (!server.start(0))
        return 1;
    QTemporaryDir work;
    bench::SceneDownloadRig rig;
    if (!rig.SignIn(server.origin(), work.path() + QStringLiteral("/downloads/"), false)) {
        std::fprintf(stderr, "cannot sign in on the stand-in\n");
        return 1;
    }

    QElapsedTimer idleClock;
    idleClock.start();
    const qint64 idle = LongestStall([&] { return idleClock.elapsed() >= 10000; });
    std::printf("idle event loop for 10 s (the machine's own share): longest stall %lld ms\n",
                static_cast<long long>(idle));
    const qint64 download = DownloadCase(rig, server, mib);
    QDir(work.path() + QStringLiteral("/downloads")).removeRecursively();
    std::printf("download of %lld MiB through its save: longest stall %lld ms (at %lld of %lld ms)\n",
                static_cast<long long>(mib), static_cast<long long>(download), static_cast<long long>(g_stallAt),
                static_cast<long long>(g_caseMs));
    std::fflush(stdout);
    const qint64 unpack = UnpackCase(program, work.path(), files);
    std::printf("unpacking %d small files: longest stall %lld ms (at %lld of %lld ms)\n", files,
                static_cast<long long>(unpack), static_cast<long long>(g_stallAt), static_cast<long long>(g_caseMs));
    std::fflush(stdout);
    const qint64 cards = CardsCase(server);
    std::printf("ten cards, cold picture cache: longest stall %lld ms (at %lld of %lld ms)\n",
                static_cast<long long>(cards), static_cast<long long>(g_stallAt), static_cast<long long>(g_caseMs));
    OffThreadJob::WaitForAll();
    server.stop();
    if (download < 0 || unpack < 0 || cards < 0) {
        std::fprintf(stderr, "a case failed\n");
        return 1;
    }
    const qint64 worst = std::max({download, unpack, cards});
    std::printf("ratio=%.2f\n", double(worst) / 50.0);
    return 0;
}
