/*
 * Keeps two sets of styles for a pill, plain and chosen, and draws from the one that is current.
 * SetChosen copies a set into m_current and hands its two backgrounds to the base button; the
 * enter and leave hooks then take text colour and icon from that same m_current. A change of
 * choice therefore has to go through SetChosen, or later hovering would draw the earlier set.
 */
#include "library/filters/tags/TagsStyleFilter_ItemButton.h"

namespace {

const int kMarkSize = 12;

} // namespace

StringMap TagsStyleFilter_ItemButton::NormalStyles()
{
    StringMap styles;
    // The transparent border is as wide as the coloured one of a chosen pill, 2px, so the text
    // does not move when the pill is chosen.
    const QString plain = ".TagsStyleFilter_ItemButton{background: transparent;border:2px solid transparent;"
                          "border-radius: 3px;}";
    styles["enter_style"] = plain;
    styles["leave_style"] = plain;
    styles["enter_txt_style"] = "color: rgb(20,172,213);font:14px;";
    styles["leave_txt_style"] = "color: rgb(166,176,186);font:14px;";
    styles["enter_pic_style"] = "";
    styles["leave_pic_style"] = "";
    return styles;
}

StringMap TagsStyleFilter_ItemButton::ChosenStyles()
{
    StringMap styles;
    styles["enter_style"] = ".TagsStyleFilter_ItemButton{background: rgb(255,255,255);border:2px solid "
                            "rgb(138,215,235);border-radius: 3px;}";
    styles["leave_style"] = ".TagsStyleFilter_ItemButton{background: rgb(20,172,213);border:2px solid "
                            "rgb(20,172,213);border-radius: 3px;}";
    styles["enter_txt_style"] = "color: rgb(20,172,213);font:14px;";
    styles["leave_txt_style"] = "color: rgb(253,253,253);font:14px;";
    styles["enter_pic_style"] = ":images/voqvr/main/ic_filter_delete_hover.png";
    styles["leave_pic_style"] = ":images/voqvr/main/ic_filter_delete.png";
    return styles;
}

TagsStyleFilter_ItemButton::TagsStyleFilter_ItemButton(QWidget *parent)
    : MyButtonAlphaBack(parent, 1, false, false)
    , m_normal(NormalStyles())
    , m_chosenMap(ChosenStyles())
{
    setIconSpacing(3);
    m_current = m_normal;
    SetChosen(false, false);
}

void TagsStyleFilter_ItemButton::ApplyPair(const char *textKey, const char *pictureKey)
{
    setTextStyle(m_current.value(textKey));
    setIcon(m_current.value(pictureKey), kMarkSize, kMarkSize);
}

void TagsStyleFilter_ItemButton::SetChosen(bool chosen, bool hovered)
{
    // m_current has to change first: the backgrounds and ApplyPair below read from it.
    m_current = chosen ? m_chosenMap : m_normal;
    setStyles(m_current.value("enter_style"), m_current.value("leave_style"));
    // After a click the pointer is already inside and no enter event follows, so the hover
    // background is set here directly.
    if (hovered) {
        setStyleSheet(m_current.value("enter_style"));
        ApplyPair("enter_txt_style", "enter_pic_style");
    } else {
        ApplyPair("leave_txt_style", "leave_pic_style");
    }
    m_chosen = chosen;
}

void TagsStyleFilter_ItemButton::onEnterStyle()
{
    ApplyPair("enter_txt_style", "enter_pic_style");
}

void TagsStyleFilter_ItemButton::onLeaveStyle()
{
    ApplyPair("leave_txt_style", "leave_pic_style");
}
