// One of the user's own albums as the collections host shows it: the album
// page for an album of the signed-in user, its upload card with the upload
// menu open, and the thumbnail help popup.
#include "GalleryRegistry.h"

#include "data/records/ListItemDataModel.h"
#include "data/session/Cache_DataDriver.h"
#include "data/session/Login2_DataDriver.h"
#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/album/MainPageCollectionsObjects.h"
#include "legacy/collections/album/PageCollectionsObjects_RowItem.h"
#include "legacy/collections/album/PageCollectionsObjects_ViewTable.h"
#include "legacy/collections/album/PopupWindowToMakeThumb.h"

#include <QTimer>

namespace {

// The collections host's page size.
const int kCollectionsAlbumPageW = 1000;
const int kCollectionsAlbumPageH = 680;

// The JSON of the user's album (the first one for 0), as the my-albums page
// keeps it; the album becomes the current one, as opening it there does.
QString OpenAlbum(int albumId)
{
    Voq_UserCollections_DataDriver *albums = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
    int pageCount = 1;
    albums->ApiGetMyAlbumList(MMSCMibSingleton<Login2_DataDriver>::instance()->GetUserId(), pageCount, 1, -1, 0);
    QMap<int, ListItemDataModel> list;
    albums->GetAlbumMap(list);
    for (const ListItemDataModel &album : qAsConst(list)) {
        if (albumId == 0 || album.Get_Id() == albumId) {
            MMSCMibSingleton<Cache_DataDriver>::instance()->SetCurrentAlbumId(album.Get_Id());
            return QString::fromStdString(album.GetJson());
        }
    }
    return QString();
}

// [album id]: the album page of one of the user's albums (the first by default).
QWidget *MakeCollectionsAlbumPage(const QStringList &args)
{
    auto *page = new MainPageCollectionsObjects(nullptr);
    page->resize(kCollectionsAlbumPageW, kCollectionsAlbumPageH);
    page->SetAlbum(OpenAlbum(args.value(0).toInt()));
    page->Reload();
    return page;
}

// [album id]: the album's grid alone with the upload menu popped up on its
// upload card once the card is there.
QWidget *MakeUploadMenu(const QStringList &args)
{
    OpenAlbum(args.value(0).toInt());
    auto *host = new QWidget;
    host->resize(420, 300);
    auto *grid = new PageCollectionsObjects_ViewTable(host, 0);
    grid->setGeometry(0, 0, 420, 300);
    grid->Reset();
    auto *poll = new QTimer(host);
    QObject::connect(poll, &QTimer::timeout, host, [grid, poll] {
        auto *card = grid->findChild<PageCollectionsObjects_RowItem *>();
        if (!card || !grid->isVisible())
            return;
        poll->stop();
        QCursor::setPos(card->mapToGlobal(QPoint(95, 100)));
        card->slot_mbtn_file_upload_clicked();
    });
    poll->start(200);
    return host;
}

// The thumbnail help popup on its own.
QWidget *MakeThumbHelp(const QStringList &)
{
    auto *popup = new PopupWindowToMakeThumb(nullptr);
    // Shown as a window of its own here, not as a popup that a click closes.
    popup->setWindowFlags(Qt::Window);
    popup->setFixedSize(180, 50);
    return popup;
}

const bool collectionsAlbumRegistered =
    gallery::Register({"MainPageCollectionsObjects", "[album id] one of my albums: title, brief, tags, QR, models",
                       MakeCollectionsAlbumPage}) &&
    gallery::Register({"PageCollectionsObjects_RowItem", "[album id] an album's upload card with its upload menu",
                       MakeUploadMenu}) &&
    gallery::Register({"PopupWindowToMakeThumb", "the thumbnail help popup (help article, plug-in install)",
                       MakeThumbHelp});

} // namespace
