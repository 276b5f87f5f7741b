// The picture queue benchmark's own side, started as a whole process for each
// run: a window of the client's size (1130 x 760) holding one page of the
// scene grid's cards (ten cards of 206 x 178, five to a row, each with its
// 173 x 138 picture), shown and painted first, as a person has the page in
// front of them when its pictures come. Then every address listed in a file
// is fetched through the cards' routine (one picture downloader per card,
// made by PictureCacheFile, into the picture cache), five at a time; each
// picture that came is decoded and scaled off the GUI thread to cover the
// card's picture and shown in its label. The page's cards take the pictures
// in turn (picture i goes to card i mod 10, the next one of a card once the
// last one was painted), as a page's cards do when a person leafs through
// the pages. It exits 0 when every picture has been painted in its card,
// after printing the seconds from the first fetch to that last paint
// ("pictures_s=").
//
// It is a program of its own, linked with only the libraries that routine
// uses: what is timed runs inside it, from the first fetch on. Before the
// window shows, one picture of another address has come through the same
// routine, as pictures have in a started client long before a page's cards
// fetch theirs (its network stack, its connection to the picture host and
// its code in use).
//
//   bench_picture_queue_child <address list> <folder> <address fetched before>

#include "app/AppPaths.h"
#include "data/transfers/UtilityLoopDownloader.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QPixmap>
#include <QWidget>

#include <cstdio>
#include <functional>
#include <vector>

// The pictures the windows draw are compiled into a static library.
void VoqInitResources();

namespace {

const int kWorkers = 5;
// The scene grid's page and cards.
const int kCardsPerPage = 10;
const int kCardsPerRow = 5;
const int kCardWidth = 206;
const int kCardHeight = 178;
const int kPictureWidth = 173;
const int kPictureHeight = 138;

// One card of the page: its picture label, the picture it shows now (not
// painted yet while `showing` holds) and those that wait for it.
struct PageCard
{
    QLabel *picture = nullptr;
    bool showing = false;
    qint64 before = 0;  // the label's pixmap before the one on its way
    std::vector<QString> waiting;
};

// The page: shows each picture in its card and counts them once painted.
class PicturePage : public QObject
{
public:
    PicturePage(QWidget *window, int pictures, std::function<void()> allPainted)
        : m_pictures(pictures), m_allPainted(std::move(allPainted))
    {
        for (int i = 0; i < kCardsPerPage; ++i) {
            auto *card = new QWidget(window);
            card->setGeometry(20 + (i % kCardsPerRow) * (kCardWidth + 6), 120 + (i / kCardsPerRow) * (kCardHeight + 6),
                              kCardWidth, kCardHeight);
            card->setAutoFillBackground(true);
            auto *name = new QLabel(QStringLiteral("场景 %1").arg(i + 1), card);
            name->setGeometry(0, 150, kCardWidth, 20);
            name->setAlignment(Qt::AlignCenter);
            PageCard page;
            page.picture = new QLabel(card);
            page.picture->setGeometry(16, 5, kPictureWidth, kPictureHeight);
            page.picture->installEventFilter(this);
            m_cards.push_back(page);
        }
    }

    // Picture `index` came into the cache at path.
    void Arrived(int index, const QString &path)
    {
        PageCard &card = m_cards[size_t(index % kCardsPerPage)];
        card.waiting.push_back(path);
        if (!card.showing)
            ShowNext(card);
    }

    int Painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        for (PageCard &card : m_cards) {
            if (card.picture != watched || !card.showing)
                continue;
            const QPixmap now = card.picture->pixmap(Qt::ReturnByValue);
            if (now.isNull() || now.cacheKey() == card.before)
                return false;
            card.showing = false;
            if (++m_painted == m_pictures)
                QMetaObject::invokeMethod(this, m_allPainted, Qt::QueuedConnection);
            else if (!card.waiting.empty())
                QMetaObject::invokeMethod(this, [this, &card] { ShowNext(card); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void ShowNext(PageCard &card)
    {
        if (card.showing || card.waiting.empty())
            return;
        const QString path = card.waiting.front();
        card.waiting.erase(card.waiting.begin());
        card.showing = true;
        card.before = card.picture->pixmap(Qt::ReturnByValue).cacheKey();
        // Decoded and scaled off the GUI thread, then shown.
        PictureCacheFile::ShowCovering(card.picture, kPictureWidth, kPictureHeight, path, [] { qApp->exit(1); });
    }

    int m_pictures;
    std::function<void()> m_allPainted;
    std::vector<PageCard> m_cards;
    int m_painted = 0;
};

// Runs `then` once, queued, after the window's first paint.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(std::function<void()> then) : m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_then) {
            QMetaObject::invokeMethod(this, m_then, Qt::QueuedConnection);
            m_then = nullptr;
        }
        return false;
    }

private:
    std::function<void()> m_then;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    QApplication app(argc, argv);
    VoqInitResources();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    UserDataDir = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/data/");
    QFile list(QString::fromLocal8Bit(argv[1]));
    if (!list.open(QIODevice::ReadOnly))
        return 1;
    const QStringList urls = QString::fromUtf8(list.readAll()).split('\n', Qt::SkipEmptyParts);
    if (urls.isEmpty())
        return 1;
    // A picture before, as a started client has fetched them.
    {
        UtilityLoopDownloader *loader = PictureCacheFile::NewDownloader(&app);
        bool came = false;
        QObject::connect(loader, &UtilityLoopDownloader::Signal_one_thing_download_finished, &app,
                         [&came](int, bool ok) { came = ok; QCoreApplication::exit(ok ? 0 : 1); });
        PictureCacheFile::Fetch(loader, QString::fromLocal8Bit(argv[3]));
        if (app.exec() != 0 || !came)
            return 1;
        delete loader;
    }

    QWidget window;
    window.resize(1130, 760);
    QElapsedTimer pictures;
    PicturePage page(&window, urls.size(), [&app, &pictures] {
        std::printf("pictures_s=%.4f\n", pictures.nsecsElapsed() / 1e9);
        std::fflush(stdout);
        app.quit();
    });

    int answered = 0, next = 0;
    std::function<void()> startNext = [&] {
        if (next >= urls.size())
            return;
        // A card's downloader, made when the card needs its picture and let
        // go when it came.
        UtilityLoopDownloader *loader = PictureCacheFile::NewDownloader(&app);
        const int index = next;
        const QString path = PictureCacheFile::LocalPath(urls.at(index));
        QObject::connect(loader, &UtilityLoopDownloader::Signal_one_thing_download_finished, &app,
                         [&, loader, index, path](int, bool ok) {
                             loader->deleteLater();
                             ++answered;
                             if (!ok) {
                                 app.exit(1);
                                 return;
                             }
                             page.Arrived(index, path);
                             startNext();
                         });
        PictureCacheFile::Fetch(loader, urls.at(next++));
    };
    FirstPaint firstPaint([&] {
        pictures.start();
        for (int i = 0; i < kWorkers; ++i)
            startNext();
    });
    window.installEventFilter(&firstPaint);
    window.show();
    const int code = app.exec();
    return code == 0 && answered == urls.size() && page.Painted() == urls.size() ? 0 : 1;
}
