#pragma once

#include <QString>

#include <memory>

// The face name of the system's message font, which start-up turns into the
// application font. This desktop has no such query: the system source gives
// the desktop's general font family. Tests install a FakeSystemFontSource.
class SystemFontSource
{
public:
    virtual ~SystemFontSource() = default;
    // False when the query fails.
    virtual bool MessageFontFaceName(QString &face) = 0;
};

class DesktopSystemFontSource : public SystemFontSource
{
public:
    bool MessageFontFaceName(QString &face) override;
};

class FakeSystemFontSource : public SystemFontSource
{
public:
    bool succeeds = true;
    QString face;
    bool MessageFontFaceName(QString &out) override;
};

namespace SystemFont {

std::shared_ptr<SystemFontSource> Source();
void SetSource(std::shared_ptr<SystemFontSource> source);  // null restores the desktop source

} // namespace SystemFont
