#pragma once

// The frame and the name of a group card, at rest and hovered: the material
// groups and the custom project groups draw their cards alike.
inline constexpr char kGroupCardFrameStyle[] =
    "border:1px solid rgb(220,220,220);border-radius:4px;background-color:rgb(249,249,249);";
inline constexpr char kGroupCardFrameHoverStyle[] =
    "border:1px solid rgb(20,172,213);border-radius:4px;background-color:rgb(242,242,242);";
inline constexpr char kGroupCardNameStyle[] = ".QLabel{color:rgb(220,220,220);font:14px;}";
inline constexpr char kGroupCardNameHoverStyle[] = ".QLabel{color:rgb(20,172,217);font:14px;}";
