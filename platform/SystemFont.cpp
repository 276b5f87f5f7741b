#include "platform/SystemFont.h"

#include "platform/SourceSlot.h"

#include <QFontDatabase>
#include <QGuiApplication>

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

SourceSlot<SystemFontSource, DesktopSystemFontSource> g_fontSource;

} // namespace

namespace SystemFont {

std::shared_ptr<SystemFontSource> Source()
{
    return g_fontSource.Get();
}

void SetSource(std::shared_ptr<SystemFontSource> source)
{
    g_fontSource.Set(std::move(source));
}

} // namespace SystemFont
