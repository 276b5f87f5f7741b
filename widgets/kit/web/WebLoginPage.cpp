#include "widgets/kit/web/WebLoginPage.h"

namespace {

int DefaultPort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

} // namespace

bool WebLoginPage::IsUnder(const QUrl &url, const QUrl &loginAddress)
{
    if (!url.isValid() || !loginAddress.isValid() || url.scheme() != loginAddress.scheme()
        || url.host() != loginAddress.host() || DefaultPort(url) != DefaultPort(loginAddress))
        return false;
    QString root = loginAddress.path();
    if (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QString path = url.path();
    return path == root || path.startsWith(root + QLatin1Char('/'));
}
