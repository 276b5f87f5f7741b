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

QMutex g_sourceMutex;
std::shared_ptr<SystemFontSource> g_source;

} // namespace

namespace SystemFont {

std::shared_ptr<SystemFontSource> Source()
{
    QMutexLocker lock(&g_sourceMutex);
    if (!g_source)
        g_source = std::make_shared<DesktopSystemFontSource>();
    return g_source;
}

void SetSource(std::shared_ptr<SystemFontSource> source)
{
    QMutexLocker lock(&g_sourceMutex);
    g_source = std::move(source);
}

} // namespace SystemFont
