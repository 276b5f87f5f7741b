// The public album square and its top page, built together as the main
// window's page host would build them: the square (UI id 300) filling the
// page, the top page (UI id 90001) over it, hidden until the hub shows it.
#include "GalleryRegistry.h"

#include "drivers/AllDataDriverManager.h"
#include "legacy/albums/square/MainPageIndexCollections.h"
#include "legacy/albums/square/MainPageIndexCollectionsAlbums.h"
#include "legacy/albums/square/PageIndexCollectionsAlbum_RowItem.h"
#include "legacy/albums/top/TopPageIndexCollections.h"

#include <QResizeEvent>
#include <QTimer>

namespace {

const int kAlbumSquarePageW = 1000;
const int kAlbumSquarePageH = 680;

// Keeps both pages at its own size, the top page above the square.
class AlbumSquareHost : public QWidget
{
public:
    AlbumSquareHost()
    {
        // As in the program after a sign-in, the hub's task queue runs: the
        // top page's searches reach the remote log through it.
        MMSCMibSingleton<AllDataDriverManager>::instance()->StartTaskTimer();
        square = new MainPageIndexCollections(this);
        top = new TopPageIndexCollections(this);
        resize(kAlbumSquarePageW, kAlbumSquarePageH);
    }

    MainPageIndexCollections *square = nullptr;
    TopPageIndexCollections *top = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        square->setGeometry(rect());
        top->setGeometry(rect());
        top->raise();
    }
};

// The square on its recommended albums, as the page host's first call.
QWidget *MakeSquare(const QStringList &)
{
    auto *host = new AlbumSquareHost;
    host->square->ShowAllAlbums();
    return host;
}

// [keyword [tag]]: the top page shown, or searching the keyword / the tag.
QWidget *MakeTopPage(const QStringList &args)
{
    auto *host = new AlbumSquareHost;
    host->square->ShowAllAlbums();
    if (args.isEmpty())
        host->top->SetShown(true);
    else
        host->top->ShowAlbums(args.value(0), args.value(1).toInt());
    return host;
}

// [album id]: the square's album page of that album (7 by default), opened
// from its card once the recommended albums are there.
QWidget *MakeSquarePage(const QStringList &args)
{
    auto *host = new AlbumSquareHost;
    host->square->ShowAllAlbums();
    const int albumId = args.isEmpty() ? 7 : args.value(0).toInt();
    auto *poll = new QTimer(host);
    QObject::connect(poll, &QTimer::timeout, host, [host, poll, albumId] {
        for (auto *card : host->square->Albums()->findChildren<PageIndexCollectionsAlbum_RowItem *>()) {
            if (card->AlbumId() != albumId)
                continue;
            poll->stop();
            card->slot_this_clicked();
            return;
        }
    });
    poll->start(200);
    return host;
}

const bool albumSquareRegistered =
    gallery::Register({"MainPageIndexCollections", "the album square (its top page above it, hidden)", MakeSquare}) &&
    gallery::Register({"TopPageIndexCollections", "[keyword [tag id]] the album square's top page", MakeTopPage}) &&
    gallery::Register({"MainPageIndexCollectionsObjects", "[album id] an album of the square (7 by default)",
                       MakeSquarePage});

} // namespace
