#pragma once

// The font, the render hints and the colours that several families of
// pictures share.
#include "GeneratedPicture.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>

inline QFont Font(int pixels, bool bold = false)
{
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Smooth edges and smooth text.
inline void Smooth(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// Smooth edges; text as the painter has it.
inline void SmoothShapes(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
}

// Fills r with a vertical gradient from top to bottom.
inline void FillVertical(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

inline const QColor kPrimary = PrimaryColour();
inline const QColor kGrey(137, 150, 163);
inline const QColor kPale(205, 213, 219);
inline const QColor kRed(226, 84, 84);
