#include "widgets/kit/controls/PictureCacheFile.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "data/transfers/paths/TransferPaths.h"
#include "data/transfers/pictures/MyPicAdministrator.h"
#include "data/transfers/pictures/PicturesDecodedAhead.h"
#include "data/transfers/pictures/PicturesLookedAhead.h"
#include "drivers/models/SkItem_DataDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <memory>
#include <utility>

namespace {

PicAdministrator *Janitor()
{
    return MMSCMibSingleton<SkItem_DataDriver>::instance()->GetPicAdministrator();
}

// What the worker found of a cache file.
enum class Found { Shown, Missing, Cut, NotAPicture, TooLarge, Outside };

struct Look
{
    Found found = Found::Missing;
    QImage fitted;
};

// On a pool thread: the file judged on the disk, looked at and decoded.
Look LookAt(const QString &folder, const QString &path, qint64 recorded, int width, int height,
            const PictureCacheFile::Fit &fit)
{
    Look look;
    if (TransferPaths::IsInside(folder, path) && !TransferPaths::StaysInsideOnDisk(folder, path)) {
        look.found = Found::Outside;
        return look;
    }
    const QFileInfo info(path);
    if (!info.isFile()) {
        look.found = Found::Missing;
        return look;
    }
    // As long as its download saved it, when the record knows: else cut.
    if (recorded >= 0 && info.size() != recorded) {
        look.found = Found::Cut;
        return look;
    }
    ThisImageCommon::PictureRead read = ThisImageCommon::PictureRead::NotAPicture;
    look.fitted = PicturesDecodedAhead::DecodeFitted(path, width, height, fit, &read);
    switch (read) {
    case ThisImageCommon::PictureRead::Decoded:
        look.found = Found::Shown;
        break;
    case ThisImageCommon::PictureRead::Unreadable:
        look.found = Found::Missing;
        break;
    case ThisImageCommon::PictureRead::TooLarge:
        look.found = Found::TooLarge;
        break;
    case ThisImageCommon::PictureRead::NotAPicture:
        look.found = Found::NotAPicture;
        break;
    }
    return look;
}

} // namespace

QString PictureCacheFile::LocalPath(const QString &url)
{
    const UserConfig config;
    const QString path = TransferPaths::JoinInsideAsText(config.imagesDir, ThisUrlCommon::ToRelativePath(url));
    if (path.isEmpty())
        LogWarn("PictureCacheFile::LocalPath:refused a picture address outside the picture folder");
    return path;
}

QString PictureCacheFile::Folder()
{
    return UserConfig().imagesDir;
}

void PictureCacheFile::LookAhead(const QString &folder, const QStringList &urls)
{
    QStringList paths;
    for (const QString &url : urls) {
        if (!url.isEmpty())
            paths.append(TransferPaths::JoinInsideAsText(folder, ThisUrlCommon::ToRelativePath(url)));
    }
    PicturesLookedAhead::Look(folder, paths);
}

bool PictureCacheFile::IsCacheFile(const QString &path)
{
    return TransferPaths::IsInside(UserConfig().imagesDir, path);
}

UtilityLoopDownloader *PictureCacheFile::NewDownloader(QObject *owner)
{
    const UserConfig config;
    auto *downloader = new UtilityLoopDownloader(config.tempImagesDir, config.imagesDir, true, 1, 130);
    downloader->setParent(owner);
    // A cache picture is renamed into place without a sync: one cut by a
    // crash is found by its size or its decoding and fetched again.
    downloader->SetSyncsFiles(false);
    // Pictures from outside: bounded in bytes and pixels before they are kept.
    downloader->SetPicturesOnly(true);
    // The pictures it saves are thumbnails of the cache: the picture janitor
    // keeps their number bounded (and deletes nothing it was not told of).
    if (PicAdministrator *janitor = Janitor())
        QObject::connect(downloader, &UtilityLoopDownloader::Signal_one_pic_download_finished, janitor,
                         &PicAdministrator::Slot_Thumb_Finishedloading, Qt::QueuedConnection);
    return downloader;
}

bool PictureCacheFile::Fetch(UtilityLoopDownloader *downloader, const QString &url)
{
    if (!downloader->AddUrl(1, url, true))
        return false;
    // At once: a card's picture need not wait for the rest of its page's build.
    downloader->WakeNow();
    return true;
}

void PictureCacheFile::Release(QPointer<UtilityLoopDownloader> &loader)
{
    if (!loader)
        return;
    loader->deleteLater();
    loader = nullptr;
}

void PictureCacheFile::DiscardThen(QObject *context, const QString &path, std::function<void()> then)
{
    if (PicAdministrator *janitor = Janitor()) {
        janitor->Discard(path, context, std::move(then));
        return;
    }
    if (then)
        then();
}

void PictureCacheFile::LookForFiles(QObject *context, const QStringList &paths,
                                    std::function<void(const QVector<bool> &)> seen)
{
    OffThreadJob::Run(
        context,
        [paths] {
            QVector<bool> there;
            for (const QString &path : paths)
                there.append(!path.isEmpty() && QFileInfo(path).isFile());
            return there;
        },
        [seen = std::move(seen), count = paths.size()](const QVector<bool> &there) {
            // A job that threw answers empty: nothing there.
            seen(there.size() == count ? there : QVector<bool>(count, false));
        });
}

void PictureCacheFile::ShowCovering(QLabel *label, int width, int height, const QString &path,
                                    std::function<void()> missing)
{
    ShowFitted(label, width, height, path, Fit(), std::move(missing));
}

void PictureCacheFile::DecodeWhenSaved(UtilityLoopDownloader *downloader, const QString &url, const QString &path,
                                       int width, int height, Fit fit)
{
    if (!downloader || path.isEmpty())
        return;
    downloader->SetOnSaved([url, path, width, height, fit](const QString &savedUrl, const QString &file) {
        if (savedUrl != url)
            return;
        // A list's look that found no file just before the save is stale.
        PicturesLookedAhead::Fetching(path);
        if (width > 0 && height > 0)
            PicturesDecodedAhead::Start(path, file, width, height, fit);
    });
}

bool PictureCacheFile::ShowDecodedAhead(QLabel *label, int width, int height, const QString &path, Fit fit)
{
    if (!label || path.isEmpty())
        return false;
    QImage picture;
    if (!PicturesDecodedAhead::TakeDecoded(path, width, height, fit, &picture))
        return false;
    label->setPixmap(QPixmap::fromImage(picture));
    return true;
}

void PictureCacheFile::WhenDecodedAhead(QObject *owner, int width, int height, const QString &path, Fit fit,
                                        std::function<void(const QImage &)> shown)
{
    if (!owner || path.isEmpty() || width <= 0 || height <= 0)
        return;
    // Delivered through the application object, on the GUI thread, which
    // alone reads the owner's guard; the pool thread only hands it on.
    auto guard = std::make_shared<const QPointer<QObject>>(owner);
    QImage decoded;
    const bool ready = PicturesDecodedAhead::WhenDecoded(path, width, height, fit, &decoded,
                                                         [guard, shown](const QImage &fitted) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || fitted.isNull())
            return;
        QMetaObject::invokeMethod(
            app,
            [guard, shown, fitted] {
                if (guard->data())
                    shown(fitted);
            },
            Qt::QueuedConnection);
    });
    if (ready && !decoded.isNull())
        shown(decoded);
}

void PictureCacheFile::ShowFitted(QLabel *label, int width, int height, const QString &path, Fit fit,
                                  std::function<void()> missing, std::function<void()> shown)
{
    Show(label, width, height, path, fit, std::move(missing), std::move(shown), false);
}

void PictureCacheFile::ShowWholeOrElse(QLabel *label, int width, int height, const QString &path, Fit fit,
                                       std::function<void()> missing, std::function<void()> refused)
{
    Show(label, width, height, path, fit, std::move(missing), {}, true, std::move(refused));
}

void PictureCacheFile::ShowNoPicture(QLabel *label, int width, int height, Fit fit)
{
    if (!label)
        return;
    const QString picture = QString::fromLatin1(kDefaultAlbumPicture);
    if (fit.centredSquare)
        ThisImageCommon::SetLabelSquarePicture(label, width, height, picture);
    else
        ThisImageCommon::SetLabelPicture(label, width, height, picture, false, fit.enlargeSmall, fit.fitInside,
                                         fit.cropCentre);
}

namespace {
// The label request a card's downloader fetches for.
const char kFetchedForRequest[] = "voqFetchedForRequest";
} // namespace

bool PictureCacheFile::FetchFor(UtilityLoopDownloader *downloader, const QString &url, QLabel *label)
{
    downloader->setProperty(kFetchedForRequest, ThisImageCommon::PictureRequest(label));
    return Fetch(downloader, url);
}

void PictureCacheFile::WhenFetchRefused(UtilityLoopDownloader *downloader, QObject *card, QLabel *label, int width,
                                        int height, Fit fit)
{
    QPointer<UtilityLoopDownloader> guard(downloader);
    QObject::connect(downloader, &UtilityLoopDownloader::Signal_one_thing_download_finished, card,
                     [guard, label, width, height, fit](int, bool success) {
                         // A fetch queued behind the failed one (the card's next
                         // picture) answers for itself.
                         if (success || !guard || guard->PendingUrlCount() > 0)
                             return;
                         const quint64 request = guard->property(kFetchedForRequest).toULongLong();
                         if (ThisImageCommon::IsNewestPictureRequest(label, request))
                             ShowNoPicture(label, width, height, fit);
                     });
}

void PictureCacheFile::Show(QLabel *label, int width, int height, const QString &path, Fit fit,
                            std::function<void()> missing, std::function<void()> shown, bool whole,
                            std::function<void()> refused)
{
    if (!label || width <= 0 || height <= 0 || path.isEmpty())
        return;
    const quint64 request = ThisImageCommon::NewPictureRequest(label);
    // Still decoding: the result is posted to the application object, on the
    // GUI thread, which alone reads the label's guard (labels are deleted
    // there); the pool thread only hands the guard on.
    auto guard = std::make_shared<const QPointer<QLabel>>(label);
    QImage ahead;
    const PicturesDecodedAhead::Taken taken = PicturesDecodedAhead::Take(
        path, width, height, fit, &ahead,
        [guard, request, width, height, path, fit, missing, shown, refused](const QImage &fitted) {
            QCoreApplication *app = QCoreApplication::instance();
            if (!app)
                return;
            QMetaObject::invokeMethod(
                app,
                [guard, request, fitted, width, height, path, fit, missing, shown, refused] {
                    QLabel *target = guard->data();
                    if (!target || !ThisImageCommon::IsNewestPictureRequest(target, request))
                        return;
                    if (fitted.isNull()) {
                        Show(target, width, height, path, fit, missing, shown, false, refused);
                        return;
                    }
                    target->setPixmap(QPixmap::fromImage(fitted));
                    if (shown)
                        shown();
                },
                Qt::QueuedConnection);
        });
    if (taken == PicturesDecodedAhead::Taken::Decoding)
        return;
    if (taken == PicturesDecodedAhead::Taken::Decoded && !ahead.isNull()) {
        label->setPixmap(QPixmap::fromImage(ahead));
        if (shown)
            shown();
        return;
    }
    // What the record knows is read here, in memory; the disk is the worker's.
    // (Right after a download the record may not know the new size yet.)
    const PicAdministrator *janitor = whole ? Janitor() : nullptr;
    const qint64 recorded = janitor ? janitor->RecordedSize(path) : -1;
    const QString folder = UserConfig().imagesDir;
    OffThreadJob::Run(
        label,
        [folder, path, recorded, width, height, fit] { return LookAt(folder, path, recorded, width, height, fit); },
        [label, request, path, missing, shown, refused](const Look &look) {
            const bool newest = ThisImageCommon::IsNewestPictureRequest(label, request);
            if (look.found == Found::Shown) {
                if (!newest)
                    return;
                label->setPixmap(QPixmap::fromImage(look.fitted));
                if (shown)
                    shown();
                return;
            }
            if (look.found == Found::Outside)
                return;
            // Fetched again only while it is still the label's newest request;
            // one refused for its pixels is not fetched again, and shows as
            // refused.
            auto fetch = [label, request, missing, refused, tooLarge = look.found == Found::TooLarge] {
                if (!ThisImageCommon::IsNewestPictureRequest(label, request))
                    return;
                if (tooLarge && refused)
                    refused();
                else if (!tooLarge && missing)
                    missing();
            };
            if (look.found == Found::Missing) {
                fetch();
                return;
            }
            LogWarn(QStringLiteral("PictureCacheFile: a cut, undecodable or refused picture leaves the cache: %1")
                        .arg(path));
            DiscardThen(label, path, fetch);
        });
}
