#pragma once

#include "app/helpers/ThisImageCommon.h"

#include <QBrush>
#include <QPalette>
#include <QPixmap>
#include <QString>
#include <QWidget>

// The older kit's looks: a picture as the brush of the widget's own
// background role, with automatic filling. A picture that does not load
// gives an empty brush texture; nothing is reported.
inline void SetPaletteBackground(QWidget *widget, const QString &path)
{
    const QPixmap picture = ThisImageCommon::PixmapOf(path);
    QPalette palette = widget->palette();
    palette.setBrush(widget->backgroundRole(), QBrush(picture));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

inline void SetPaletteColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
}
