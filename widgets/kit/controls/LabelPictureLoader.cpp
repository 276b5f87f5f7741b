#include "widgets/kit/controls/LabelPictureLoader.h"

#include "app/OffThreadJob.h"
#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisImageCommon.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QLabel>
#include <QPixmap>

#include <utility>

namespace {

bool IsCompiledIn(const QString &path)
{
    return KeptPictures::IsCompiledIn(path);
}

struct Read
{
    QImage picture;
    ThisImageCommon::PictureRead result = ThisImageCommon::PictureRead::NotAPicture;
};

} // namespace

void LabelPictureLoader::Load(QLabel *label, int width, int height, const QString &path, Fit fit,
                              std::function<void(const QImage &)> take)
{
    if (!label)
        return;
    const quint64 request = ThisImageCommon::NewPictureRequest(label);
    if (path.isEmpty() || width <= 0 || height <= 0) {
        take(QImage());
        return;
    }
    if (IsCompiledIn(path)) {
        // The program's own picture, decoded once and kept.
        const QPixmap kept = fit.centredSquare ? KeptPictures::Square(path, width, height)
                                               : KeptPictures::Fitted(path, width, height, fit.enlargeSmall,
                                                                      fit.fitInside, fit.cropCentre);
        take(kept.toImage());
        return;
    }
    // The watcher is the label's child: gone with the label, it hands nothing.
    OffThreadJob::Run(
        label,
        [path, width, height, fit] {
            Read read;
            read.picture = PicturesDecodedAhead::DecodeFitted(path, width, height, fit, &read.result);
            return read;
        },
        [label, request, path, take = std::move(take)](const Read &read) {
            // A picture of the cache refused for its pixels leaves the cache
            // (through its record), whoever asked for it.
            if (read.result == ThisImageCommon::PictureRead::TooLarge && PictureCacheFile::IsCacheFile(path))
                PictureCacheFile::DiscardThen(label, path, {});
            if (ThisImageCommon::IsNewestPictureRequest(label, request))
                take(read.picture);
        });
}

void LabelPictureLoader::LoadMade(QLabel *label, const QString &path, const QSize &shownIn,
                                  std::function<QImage(const QImage &)> make, std::function<void(const QImage &)> take)
{
    if (!label)
        return;
    const quint64 request = ThisImageCommon::NewPictureRequest(label);
    if (path.isEmpty()) {
        take(QImage());
        return;
    }
    OffThreadJob::Run(
        label,
        [path, shownIn, make = std::move(make)] {
            QImage read;
            const ThisImageCommon::Reading reading =
                ThisImageCommon::FittedReading(shownIn.width(), shownIn.height(), true);
            if (ThisImageCommon::ReadPicture(path, reading, &read) != ThisImageCommon::PictureRead::Decoded)
                return QImage();
            return make(read);
        },
        [label, request, take = std::move(take)](const QImage &made) {
            if (ThisImageCommon::IsNewestPictureRequest(label, request))
                take(made);
        });
}

void LabelPictureLoader::Show(QLabel *label, int width, int height, const QString &path, Fit fit, Done done)
{
    if (!label)
        return;
    if (IsCompiledIn(path)) {
        // At once: decoded once and kept for the next card.
        const bool shown = fit.centredSquare
                               ? ThisImageCommon::SetLabelSquarePicture(label, width, height, path)
                               : ThisImageCommon::SetLabelPicture(label, width, height, path, false, fit.enlargeSmall,
                                                                  fit.fitInside, fit.cropCentre);
        if (done)
            done(shown);
        return;
    }
    Load(label, width, height, path, fit, [label, done = std::move(done)](const QImage &fitted) {
        if (!fitted.isNull())
            label->setPixmap(QPixmap::fromImage(fitted));
        if (done)
            done(!fitted.isNull());
    });
}
