// The frameless windows' shadow painted from its tile matches the shadow
// drawn ring by ring for the windows' sizes and for sizes around the tile's
// own (too small for the tile: drawn directly), and what a window paints is
// that shadow. The antialiased corners of the rings come out a level or two
// apart where they are drawn (the rasterizer's rounding depends a little on
// the position), so pixels may differ by kLevels of 255 in a channel.
#include "widgets/kit/windows/FramelessShadow.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

const int kLevels = 2;

QImage Painted(const QSize &size, bool fromTile)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (fromTile)
        FramelessShadow::Paint(painter, size);
    else
        FramelessShadow::PaintDirect(painter, size);
    return image;
}

// The largest difference of one channel over all pixels, and where.
struct Difference
{
    int most = 0;
    QPoint at;
};

Difference Compare(const QImage &a, const QImage &b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            if (most > d.most) {
                d.most = most;
                d.at = QPoint(x, y);
            }
        }
    }
    return d;
}

TEST(FramelessShadow, FromTheTileEqualsTheRingsDrawnDirectly)
{
    const QSize sizes[] = {{1130, 760}, {1130, 760 + 1}, {40, 30}, {17, 17}, {18, 19}, {16, 40}, {12, 12}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(QString("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QImage tiled = Painted(size, true);
        const QImage direct = Painted(size, false);
        const Difference d = Compare(tiled, direct);
        EXPECT_LE(d.most, kLevels) << "at " << d.at.x() << "," << d.at.y();
    }
}

TEST(FramelessShadow, BorderVeilAndCornersHaveTheShadowsLook)
{
    // Fixed points of the look: the outermost ring is faint, the inner ones
    // darker, the veil under the body the same everywhere, the very corner
    // pixel left clear by the rounding.
    const QImage shadow = Painted(QSize(1130, 760), true);
    const int outer = qAlpha(shadow.pixel(565, 0));
    const int inner = qAlpha(shadow.pixel(565, 4));
    EXPECT_GT(outer, 0);
    EXPECT_GT(inner, outer);
    EXPECT_EQ(shadow.pixel(100, 100), shadow.pixel(1000, 700));
    EXPECT_EQ(qAlpha(shadow.pixel(100, 100)), 55);
    EXPECT_LT(qAlpha(shadow.pixel(0, 0)), outer);
    // An edge is the same along its length.
    for (int x : {20, 300, 565, 1100})
        EXPECT_EQ(shadow.pixel(x, 2), shadow.pixel(565, 2)) << x;
}

class ShadowedWindow : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override { FramelessShadow::Paint(this); }
};

TEST(FramelessShadow, AWindowPaintsTheShadowOfItsSize)
{
    ShadowedWindow window;
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.resize(300, 200);
    QImage painted(window.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    window.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
    const Difference d = Compare(painted, Painted(QSize(300, 200), false));
    EXPECT_LE(d.most, kLevels) << "at " << d.at.x() << "," << d.at.y();
}

} // namespace
