#pragma once

#include "data/net/StringMap.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

// The 46 x 24 sort button of the library pages: text left, a two-frame order
// icon right (frame 2 and blue text while hovered or selected).
class MainPageButton_HottestAndNewest : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    explicit MainPageButton_HottestAndNewest(QWidget *parent);

    // Frame n of `frames` equal frames of the map's "icon_image" as the icon.
    void setIconFrame(int n, int frames);
    StringMap styleMap() const { return m_styles; }

protected:
    void onEnterStyle() override;
    void onLeaveStyle() override;

private:
    StringMap m_styles;
    // The frame shown now, so hovering and selecting the same look again cut
    // nothing anew; the picture's key tells when someone set another icon.
    int m_iconFrame = 0;
    int m_iconFrames = 0;
    qint64 m_iconKey = 0;
};
