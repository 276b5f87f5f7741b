#include "legacy/upload/max/MaxModelStaging.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/TransferPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kModelFile = QStringLiteral("model_file");
const QString kThumbFile = QStringLiteral("thumb_file");

QString WithSlashes(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

} // namespace

QString MaxModelStaging::StagingFolder(const QString &root, const QString &modelFile)
{
    QString name = QFileInfo(WithSlashes(modelFile)).fileName().section(QLatin1Char('.'), 0, 0);
    if (name.isEmpty())
        name = QStringLiteral("model");
    QString base = WithSlashes(root);
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + name;
}

QString MaxModelStaging::FreshFolder(const QString &root, const QString &modelFile)
{
    const QString folder = StagingFolder(root, modelFile);
    // A file left by an earlier upload would otherwise be packed with this one.
    if (QFileInfo(folder).isDir())
        ThisFileCommon::RemoveDirRecursive(folder, false);
    QDir().mkpath(folder);
    return folder;
}

bool MaxModelStaging::StageLocal(const QString &root, StringMap &keyMap, const QStringList &textures)
{
    const QString modelFile = keyMap.value(kModelFile);
    if (!QFileInfo(modelFile).isFile())
        return false;
    const QString folder = FreshFolder(root, modelFile);
    const QString stagedModel = folder + QLatin1Char('/') + QFileInfo(modelFile).fileName();
    ThisFileCommon::CopyFileTo(modelFile, stagedModel, false);
    for (const QString &texture : textures) {
        if (texture.isEmpty())
            continue;
        QString below = WithSlashes(ThisStringCommon::TextAfterColon(texture));
        while (below.startsWith(QLatin1Char('/')))
            below.remove(0, 1);
        const QString target = TransferPaths::JoinInside(folder, below);
        if (target.isEmpty()) {
            LogWarn(QStringLiteral("MaxModelStaging::StageLocal: %1 leads out of %2; skipped").arg(texture, folder));
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        ThisFileCommon::CopyFileTo(texture, target, false);
    }
    keyMap[kModelFile] = stagedModel;
    if (keyMap.value(kThumbFile).isEmpty())
        keyMap[kThumbFile] = ThisImageCommon::MakeMaxThumb(stagedModel);
    return true;
}

bool MaxModelStaging::StageInner(const QString &root, StringMap &keyMap)
{
    const QString modelFile = WithSlashes(keyMap.value(kModelFile));
    const QFileInfo model(modelFile);
    if (!model.isFile())
        return false;
    const QString source = model.absolutePath();
    const QString folder = FreshFolder(root, modelFile);
    if (!ThisFileCommon::CopyDirRecursive(source, folder, false, true)) {
        LogWarn(QStringLiteral("MaxModelStaging::StageInner: %1 was not copied whole into %2").arg(source, folder));
        if (!QFileInfo(folder + QLatin1Char('/') + model.fileName()).isFile()) {
            ThisFileCommon::RemoveDirRecursive(folder, false);
            return false;
        }
    }
    keyMap[kModelFile] = folder + QLatin1Char('/') + model.fileName();
    const QString thumb = WithSlashes(keyMap.value(kThumbFile));
    if (!thumb.isEmpty() && TransferPaths::IsInside(source, thumb))
        keyMap[kThumbFile] = folder + QLatin1Char('/') + QDir(source).relativeFilePath(thumb);
    return true;
}
