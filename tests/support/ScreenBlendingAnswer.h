#pragma once

#include "widgets/kit/windows/ScreenBlending.h"

#include <optional>

// The screen's answer whether it blends translucent windows, for the windows
// made while it lives (the offscreen platform always blends).
class ScreenBlendingAnswer
{
public:
    explicit ScreenBlendingAnswer(bool blends) { ScreenBlending::SetAnswer(blends); }
    ~ScreenBlendingAnswer() { ScreenBlending::SetAnswer(std::nullopt); }
    ScreenBlendingAnswer(const ScreenBlendingAnswer &) = delete;
    ScreenBlendingAnswer &operator=(const ScreenBlendingAnswer &) = delete;
};
