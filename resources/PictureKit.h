#pragma once

// The font, the render hints and the colours that several families of
// pictures share.
#include "GeneratedPicture.h"

#include <QColor>
#include <QFont>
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

inline const QColor kPrimary = PrimaryColour();
inline const QColor kGrey(137, 150, 163);
inline const QColor kPale(205, 213, 219);
inline const QColor kRed(226, 84, 84);
