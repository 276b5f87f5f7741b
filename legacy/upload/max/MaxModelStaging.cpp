#include "legacy/upload/max/MaxModelStaging.h"

#include "app/FileLogger.h"
#include "app/helpers/ThisFileCommon.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {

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

QString MaxModelStaging::FreshFolder(const QString &root, const QString &modelFile, const QStringList &keep,
                                     QString *refusal)
{
    const QString folder = StagingFolder(root, modelFile);
    for (const QString &file : keep) {
        if (!file.isEmpty() && ThisFileCommon::IsSameOrInside(folder, file)) {
            LogWarn(QStringLiteral("MaxModelStaging: %1 lies in the staging folder %2; not staged").arg(file, folder));
            if (refusal)
                *refusal = QStringLiteral("模型或贴图文件位于上传暂存文件夹(%1)中，请先把它们移到别的文件夹再上传。")
                               .arg(QDir::toNativeSeparators(folder));
            return QString();
        }
    }
    // A file left by an earlier upload would otherwise be packed with this one.
    if (QFileInfo(folder).isDir())
        ThisFileCommon::RemoveDirRecursive(folder, false);
    QDir().mkpath(folder);
    return folder;
}

bool MaxModelStaging::StageLocal(const QString &root, StringMap &keyMap, const QStringList &textures,
                                 QString *refusal)
{
    const QString modelFile = keyMap.value(kMaxModelFileKey);
    if (!QFileInfo(modelFile).isFile())
        return false;
    QStringList keep = textures;
    keep << modelFile << keyMap.value(kMaxThumbFileKey);
    const QString folder = FreshFolder(root, modelFile, keep, refusal);
    if (folder.isEmpty())
        return false;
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
    keyMap[kMaxModelFileKey] = stagedModel;
    if (keyMap.value(kMaxThumbFileKey).isEmpty())
        keyMap[kMaxThumbFileKey] = ThisImageCommon::MakeMaxThumb(stagedModel);
    return true;
}

bool MaxModelStaging::StageInner(const QString &root, StringMap &keyMap, QString *refusal)
{
    const QString modelFile = WithSlashes(keyMap.value(kMaxModelFileKey));
    const QFileInfo model(modelFile);
    if (!model.isFile())
        return false;
    const QString source = model.absolutePath();
    const QString target = StagingFolder(root, modelFile);
    if (ThisFileCommon::IsSameOrInside(source, target)) {
        LogWarn(QStringLiteral("MaxModelStaging::StageInner: the staging folder %1 lies in %2; not staged")
                    .arg(target, source));
        if (refusal)
            *refusal = QStringLiteral("模型所在的文件夹(%1)包含上传暂存文件夹，无法复制，请把模型放在单独的文件夹中再上传。")
                           .arg(QDir::toNativeSeparators(source));
        return false;
    }
    const QString folder = FreshFolder(root, modelFile, {source, WithSlashes(keyMap.value(kMaxThumbFileKey))}, refusal);
    if (folder.isEmpty())
        return false;
    if (!ThisFileCommon::CopyDirRecursive(source, folder, false, true)) {
        LogWarn(QStringLiteral("MaxModelStaging::StageInner: %1 was not copied whole into %2").arg(source, folder));
        if (!QFileInfo(folder + QLatin1Char('/') + model.fileName()).isFile()) {
            ThisFileCommon::RemoveDirRecursive(folder, false);
            return false;
        }
    }
    keyMap[kMaxModelFileKey] = folder + QLatin1Char('/') + model.fileName();
    const QString thumb = WithSlashes(keyMap.value(kMaxThumbFileKey));
    if (!thumb.isEmpty() && TransferPaths::IsInside(source, thumb))
        keyMap[kMaxThumbFileKey] = folder + QLatin1Char('/') + QDir(source).relativeFilePath(thumb);
    return true;
}
