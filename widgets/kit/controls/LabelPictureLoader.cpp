#include "widgets/kit/controls/LabelPictureLoader.h"

#include "app/OffThreadJob.h"
#include "app/helpers/ThisImageCommon.h"

#include <QLabel>
#include <QPixmap>

#include <utility>

namespace {

bool IsCompiledIn(const QString &path)
{
    return path.startsWith(QLatin1Char(':'));
}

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
        take(PicturesDecodedAhead::DecodeFitted(path, width, height, fit));
        return;
    }
    // The watcher is the label's child: gone with the label, it hands nothing.
    OffThreadJob::Run(
        label, [path, width, height, fit] { return PicturesDecodedAhead::DecodeFitted(path, width, height, fit); },
        [label, request, take = std::move(take)](const QImage &fitted) {
            if (ThisImageCommon::IsNewestPictureRequest(label, request))
                take(fitted);
        });
}

void LabelPictureLoader::LoadMade(QLabel *label, const QString &path, std::function<QImage(const QImage &)> make,
                                  std::function<void(const QImage &)> take)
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
        [path, make = std::move(make)] {
            QImage whole;
            if (!ThisImageCommon::LoadImage(path, whole) || whole.isNull())
                return QImage();
            return make(whole);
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
        // Read at once, and the pixmap cache keeps it for the next card.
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
