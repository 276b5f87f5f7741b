// The model-file thumbnail members of ThisImageCommon: previews that the
// modelling programs keep inside their files, written out as PNG files
// beside the models. They keep no state and run on the caller's thread.

#include "app/helpers/ThisImageCommon.h"

#include "app/helpers/PropertySetReader.h"

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <string>

namespace {

const QByteArray kPngSignature = QByteArray::fromHex("89504E470D0A1A0A");
const QByteArray kPngTrailer = QByteArray::fromHex("0000000049454E44AE426082"); // empty IEND chunk
const QString kSketchUpSuffix = QStringLiteral(".skp");

} // namespace

QString ThisImageCommon::MakeMaxThumb(const QString &path)
{
    QImage picture;
    PropertySetReader reader;
    const std::wstring widePath = path.toStdWString();
    if (!reader.ReadThumbnail(widePath.c_str(), picture))
        return QString();

    const QFileInfo model(path);
    const QString target = model.absolutePath() + QLatin1Char('/') + model.baseName() + QStringLiteral(".png");
    if (QFileInfo(target).absoluteFilePath() == model.absoluteFilePath())
        return QString(); // never write over the model itself
    return picture.save(target) ? target : QString();
}

bool ThisImageCommon::MakeThumbFromFile(const QString &path)
{
    QByteArray content;
    QFile model(path);
    if (model.open(QIODevice::ReadOnly))
        content = model.readAll();
    model.close();

    const int start = content.indexOf(kPngSignature);
    const int trailer = content.indexOf(kPngTrailer);
    if (start <= 0 || trailer <= start) {
        qDebug() << "find thumbnail fail! @ThisImageCommon::MakeThumbFromFile";
        return false;
    }
    const QByteArray png = content.mid(start, trailer - start + kPngTrailer.size());

    // Only the name's own ".skp" becomes ".png": a folder named "x.skp" stays,
    // and "M.SKP" never becomes its own target.
    if (!path.endsWith(kSketchUpSuffix, Qt::CaseInsensitive) || path.size() == kSketchUpSuffix.size()) {
        qDebug() << "thumbnail target unknown @ThisImageCommon::MakeThumbFromFile";
        return false;
    }
    const QString target = path.left(path.size() - kSketchUpSuffix.size()) + QStringLiteral(".png");
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = out.write(png) == png.size();
    out.close();
    return written && out.error() == QFileDevice::NoError;
}
