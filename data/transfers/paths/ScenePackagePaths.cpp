/*
 * Turns a package address into a plain file name and joins that name to a folder. Both path
 * builders go through FileName, so a refused name stays "" all the way out and no folder is ever
 * returned in its place.
 */
#include "data/transfers/paths/ScenePackagePaths.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/transfers/paths/TransferPaths.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

const char kPackageExt[] = ".voqvr";
const char kPakExt[] = ".pak";

} // namespace

QString ScenePackagePaths::FileName(const QString &url)
{
    QString name = ThisUrlCommon::GetUrlFileName(url);
    if (name.isEmpty() && !url.contains(QLatin1Char(':'))) {
        // An address kept without its host ("/static/scenes/a.voqvr") names
        // its file the same way.
        QString path = url;
        // Query and fragment go before the last segment is taken and decoded, so a "/" in a query
        // cannot shift the segment: "/s/My%20Scene.voqvr?v=a/b" gives "My Scene.voqvr".
        const int cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        if (cut >= 0)
            path.truncate(cut);
        name = QUrl::fromPercentEncoding(path.section(QLatin1Char('/'), -1).toUtf8());
    }
    return TransferPaths::IsPlainFileName(name) ? name : QString();
}

QString ScenePackagePaths::PakName(const QString &url)
{
    QString name = FileName(url);
    // A name without the package extension comes back unchanged, and "" stays "".
    return name.replace(QLatin1String(kPackageExt), QLatin1String(kPakExt), Qt::CaseInsensitive);
}

QString ScenePackagePaths::DownloadedPath(const QString &downloadFolder, const QString &url)
{
    const QString name = FileName(url);
    return name.isEmpty() ? QString() : TransferPaths::JoinInside(downloadFolder, name);
}

QString ScenePackagePaths::InstalledPath(const QString &sceneFolder, const QString &url)
{
    const QString name = PakName(url);
    return name.isEmpty() ? QString() : TransferPaths::JoinInside(sceneFolder, name);
}
