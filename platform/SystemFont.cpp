#include "platform/SystemFont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QMutex>

bool DesktopSystemFontSource::MessageFontFaceName(QString &face)
{
    // The font database needs a GUI application.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    face = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return true;
}

bool FakeSystemFontSource::MessageFontFaceName(QString &out)
{
    if (!succeeds)
        return false;
    out = face;
    return true;
}

namespace {

QMutex g_fontSourceMutex;
std::shared_ptr<SystemFontSource> g_fontSource;

} // namespace

namespace SystemFont {

std::shared_ptr<SystemFontSource> Source()
{
    QMutexLocker lock(&g_fontSourceMutex);
    if (!g_fontSource)
        g_fontSource = std::make_shared<DesktopSystemFontSource>();
    return g_fontSource;
}

void SetSource(std::shared_ptr<SystemFontSource> source)
{
    QMutexLocker lock(&g_fontSourceMutex);
    g_fontSource = std::move(source);
}

} // namespace SystemFont
