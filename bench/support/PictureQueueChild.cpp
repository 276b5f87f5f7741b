// The picture queue benchmark's own side, started as a whole process for each
// run: every address listed in a file is fetched through the cards' routine
// (one picture downloader per card, made by PictureCacheFile, into the
// picture cache), five cards fetching at a time, and each picture that came
// is decoded, scaled to the scene card's picture (173 x 138, covering) and
// shown in a label of a shown window, as the cards do. It exits 0 when every
// picture has been painted in its label, after printing the seconds from its
// first fetch to that last paint ("pictures_s=").
//
// It is a program of its own, linked with only the libraries that routine
// uses, as the client's cards run it inside an already started client: what
// is timed is the fetching and showing, the process's start and end as small
// as they can be. (The client's own start is bench_Startup's.)
//
//   bench_picture_queue_child <address list> <folder>
//   bench_picture_queue_child --start-only   (starts and ends, no picture)
//   bench_picture_queue_child --setup-only <count> <folder>
//       (what a started client has done before its cards fetch: the window
//       of <count> labels shown and painted, the first picture downloader
//       made and let go; no picture)

#include "app/AppPaths.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

namespace {

const int kWorkers = 5;
// The scene card's picture.
const int kPictureWidth = 173;
const int kPictureHeight = 138;

// Counts the labels painted with their picture.
class PaintedPictures : public QObject
{
public:
    explicit PaintedPictures(std::function<void()> allPainted, int expected)
        : m_allPainted(std::move(allPainted)), m_expected(expected)
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *label = static_cast<QLabel *>(watched);
        if (event->type() == QEvent::Paint && !label->pixmap(Qt::ReturnByValue).isNull()
            && !m_painted.contains(label)) {
            m_painted.insert(label);
            if (m_painted.size() == m_expected)
                QMetaObject::invokeMethod(this, m_allPainted, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_allPainted;
    int m_expected;
    QSet<QObject *> m_painted;
};

// The cards' pictures, ten to a row.
QList<QLabel *> AddLabels(QWidget *window, int count, QObject *filter)
{
    auto *grid = new QGridLayout(window);
    QList<QLabel *> labels;
    for (int i = 0; i < count; ++i) {
        auto *label = new QLabel(window);
        label->setFixedSize(kPictureWidth, kPictureHeight);
        label->installEventFilter(filter);
        grid->addWidget(label, i / 10, i % 10);
        labels << label;
    }
    return labels;
}

// Ends the loop at the window's first paint.
class FirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        return false;
    }
};

int RunSetupOnly(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    UserDataDir = QString::fromLocal8Bit(argv[3]) + QStringLiteral("/data/");
    QWidget window;
    FirstPaint painted;
    AddLabels(&window, std::max(1, std::atoi(argv[2])), &painted);
    window.show();
    delete PictureCacheFile::NewDownloader(&app);
    return app.exec();
}

int RunQueue(int argc, char **argv)
{
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const QString dir = QString::fromLocal8Bit(argv[2]);
    UserDataDir = dir + QStringLiteral("/data/");
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    const QStringList urls = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    if (urls.isEmpty())
        return 1;

    QWidget window;
    QElapsedTimer pictures;
    PaintedPictures painted(
        [&app, &pictures] {
            std::printf("pictures_s=%.4f\n", pictures.nsecsElapsed() / 1e9);
            std::fflush(stdout);
            app.quit();
        },
        urls.size());
    const QList<QLabel *> labels = AddLabels(&window, urls.size(), &painted);
    window.show();

    int answered = 0, next = 0;
    std::function<void()> startNext = [&] {
        if (next >= urls.size())
            return;
        // A card's downloader, made when the card needs its picture and let
        // go when it came.
        UtilityLoopDownloader *card = PictureCacheFile::NewDownloader(&app);
        QLabel *label = labels.at(next);
        const QString path = PictureCacheFile::LocalPath(urls.at(next));
        QObject::connect(card, &UtilityLoopDownloader::Signal_one_thing_download_finished, &app,
                         [&, card, label, path](int, bool ok) {
                             card->deleteLater();
                             ++answered;
                             if (ok) {
                                 // Decoded and scaled off the GUI thread, then shown.
                                 PictureCacheFile::ShowCovering(label, kPictureWidth, kPictureHeight, path, [&app] {
                                     app.exit(1);
                                 });
                             } else {
                                 app.exit(1);
                             }
                             startNext();
                         });
        PictureCacheFile::Fetch(card, urls.at(next++));
    };
    pictures.start();
    for (int i = 0; i < kWorkers; ++i)
        startNext();
    const int code = app.exec();
    return code == 0 && answered == urls.size() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--start-only") == 0) {
        // The start and end alone: the same libraries, the same application
        // object, no picture.
        QApplication app(argc, argv);
        VoqInitResources();
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "--setup-only") == 0)
        return RunSetupOnly(argc, argv);
    if (argc < 3)
        return 2;
    return RunQueue(argc, argv);
}
