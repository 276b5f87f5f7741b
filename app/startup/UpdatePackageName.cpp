#include "app/startup/UpdatePackageName.h"

#include <QUrl>

bool UpdatePackageName::IsPackageName(const QString &name)
{
    return !name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

QString UpdatePackageName::FromUrl(const QString &url)
{
    const QString name = QUrl(url).fileName();
    return IsPackageName(name) ? name : QString();
}
