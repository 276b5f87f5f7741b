#pragma once

#include <QRect>

// The primary screen's work area (the desktop less its panels), where the
// frameless windows centre themselves. Tests set one of their own: the
// offscreen desktop's is 800 x 600.
namespace WorkArea {

QRect Available();
// An empty rectangle puts the desktop's own back.
void SetForTests(const QRect &area);

} // namespace WorkArea
