// The picture queue benchmark's own side, started as a whole process for each
// run: every address listed in a file is fetched through the cards' routine
// (one picture downloader per card, made by PictureCacheFile, into the
// picture cache), five cards fetching at a time. It exits 0 when every
// picture arrived.
//
// It is a program of its own, linked with only the libraries that routine
// uses, as the client's cards run it inside an already started client: what
// is timed is the fetching, the process's start and end as small as curl's.
// (The client's own start is bench_Startup's.)
//
//   bench_picture_queue_child <address list> <folder>
//   bench_picture_queue_child --start-only   (starts and ends, no picture)

#include "app/AppPaths.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include <cstring>
#include <functional>

namespace {

const int kWorkers = 5;

int RunQueue(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QString dir = QString::fromLocal8Bit(argv[2]);
    UserDataDir = dir + QStringLiteral("/data/");
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    const QStringList urls = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    if (urls.isEmpty())
        return 1;

    int answered = 0, failed = 0, next = 0;
    std::function<void()> startNext = [&] {
        if (next >= urls.size())
            return;
        // A card's downloader, made when the card needs its picture and let
        // go when it came.
        UtilityLoopDownloader *card = PictureCacheFile::NewDownloader(&app);
        QObject::connect(card, &UtilityLoopDownloader::Signal_one_thing_download_finished, &app, [&, card](int, bool ok) {
            card->deleteLater();
            ++answered;
            failed += ok ? 0 : 1;
            if (answered == urls.size())
                app.quit();
            else
                startNext();
        });
        PictureCacheFile::Fetch(card, urls.at(next++));
    };
    for (int i = 0; i < kWorkers; ++i)
        startNext();
    app.exec();
    return failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--start-only") == 0) {
        // The start and end alone: the same libraries, the same application
        // object, no picture.
        QCoreApplication app(argc, argv);
        return 0;
    }
    if (argc < 3)
        return 2;
    return RunQueue(argc, argv);
}
