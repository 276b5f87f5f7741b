#pragma once

#include "platform/FormatsFace.h"

#include <QString>

// The formats library's warnings, handed to the program's log through the
// function the program set (nothing is written before it did).
namespace FormatsWarn {

void Set(FormatsFace::Warn warn);
void Line(const QString &text);

} // namespace FormatsWarn
