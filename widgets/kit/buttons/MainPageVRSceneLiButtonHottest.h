#pragma once

#include "data/net/StringMap.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

// A text button driven by a style map ("enter_style", "leave_style",
// "enter_txt_style", "leave_txt_style" and the same with "_disabled"), with a
// disabled look: disabled is selected with the "_disabled" styles. A missing
// key reads as an empty style.
class MainPageVRSceneLiButtonHottest : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    // The default blue-on-white map, fixed 91 x 41, clickable when selected.
    explicit MainPageVRSceneLiButtonHottest(QWidget *parent);
    MainPageVRSceneLiButtonHottest(const StringMap &styles, QWidget *parent);

    void setStyleMap(const StringMap &styles);
    StringMap styleMap() const { return m_styles; }
    void setDisabledState(bool disabled);
    bool isDisabledState() const { return m_disabled; }

protected:
    void onEnterStyle() override;
    void onLeaveStyle() override;

private:
    StringMap m_styles;
    bool m_disabled = false;
};
