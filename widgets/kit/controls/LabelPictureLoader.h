#pragma once

#include "data/transfers/pictures/PicturesDecodedAhead.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <utility>

class QLabel;

// Picture files shown in labels without the GUI thread touching the file:
// it is read into memory and decoded on the job pool, fitted as asked, and
// handed back queued as an image that becomes the label's pixmap on the GUI
// thread, only while the label lives and only while the request is still the
// label's newest (ThisImageCommon::NewPictureRequest): a label given another
// picture meanwhile, a placeholder included, keeps it. Until the picture
// arrives the label shows what it showed (its placeholder). A picture
// compiled into the program (":/...") is shown at once, decoded once and kept
// (KeptPictures). GUI thread only.
class LabelPictureLoader
{
public:
    using Fit = PicturesDecodedAhead::Fit;
    static constexpr int kMostSide = 4096;
    // How the request ended: shown, or not (no file, not a picture; the
    // label keeps what it showed). Runs on the GUI thread, after the label
    // got the picture, only when it is still the label's newest request.
    using Done = std::function<void(bool shown)>;

    static void Show(QLabel *label, int width, int height, const QString &path, Fit fit, Done done = {});
    // The same request, the picture handed to `take` (null when there is
    // none) instead of being set.
    static void Load(QLabel *label, int width, int height, const QString &path, Fit fit,
                     std::function<void(const QImage &)> take);

    // The picture `make` makes of the file's picture, read to fit inside
    // shownIn (on the pool thread; it gets a decoded, non-null picture),
    // handed to `take`.
    static void LoadMade(QLabel *label, const QString &path, const QSize &shownIn,
                         std::function<QImage(const QImage &)> make, std::function<void(const QImage &)> take);
    // A picture at its own size (an icon; one larger than 4096 pixels a
    // side is scaled to fit inside that).
    static void LoadAsIs(QLabel *label, const QString &path, std::function<void(const QImage &)> take)
    {
        Load(label, kMostSide, kMostSide, path, Fitted(false, true, false), std::move(take));
    }

    // The fit ThisImageCommon::SetLabelPicture's flags give.
    static Fit Fitted(bool enlargeSmall, bool fitInside, bool cropCentre)
    {
        Fit fit;
        fit.enlargeSmall = enlargeSmall;
        fit.fitInside = fitInside;
        fit.cropCentre = cropCentre;
        return fit;
    }
    // The picture's centred square (ThisImageCommon::SetLabelSquarePicture).
    static Fit Square()
    {
        Fit fit;
        fit.centredSquare = true;
        return fit;
    }
};
