#include "widgets/kit/windows/FramelessShadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

int FramelessShadow::RingAlpha(int i)
{
    return int(155 - std::sqrt(double(i)) * 75);
}

void FramelessShadow::Paint(QWidget *window)
{
    QPainter painter(window);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int w = window->width();
    const int h = window->height();

    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    body.addRect(5, 5, w - 10, h - 10);
    painter.fillPath(body, QBrush(QColor(5, 5, 5, 55)));

    for (int i = 0; i < 5; ++i) {
        QPainterPath ring;
        ring.setFillRule(Qt::WindingFill);
        const int inset = 5 - i;
        ring.addRoundedRect(inset, inset, w - 2 * inset, h - 2 * inset, 2, 2);
        painter.setPen(QColor(5, 5, 5, RingAlpha(i)));
        painter.drawPath(ring);
    }
}
