#pragma once

// The pictures of the updater's windows, drawn by the generator.
#include <QPainter>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

struct UpdaterPicture {
    QString path;   // resource path without the leading ":/"
    QSize size;     // size of the whole image (all frames of a strip)
    int frames;     // horizontal strip of equal frames; 1 for a plain picture
    std::function<void(QPainter &, const QRect &, int frame)> draw;
};

std::vector<UpdaterPicture> UpdaterPictures();
