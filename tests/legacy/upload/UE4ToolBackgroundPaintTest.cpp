// What the UE4 upload tools really paint: the head and bottom pictures, the
// white body between its two grey rules, and the material pages' veil and
// panel. Each widget is rendered offscreen with its own children hidden, so
// only its background shows; a background brush that never reaches the
// widget leaves the style's grey instead.
#include "legacy/upload/WindowUE4UploadTool.h"
#include "legacy/upload/WindowUE4UploadTool_MatEdit.h"
#include "legacy/upload/WindowUE4UploadTool_MatInput.h"
#include "legacy/windows/WindowUserSetting_Head.h"

#include <QGridLayout>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Compares red, green and blue one by one and ignores alpha. The tolerance of 2 leaves room for
// rounding in blending: 178 against 180 passes, 178 against 181 does not.
bool NearToolPixel(QRgb a, QRgb b, int tolerance = 2)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The widget's own background: its children hidden while it is rendered.
QImage Background(QWidget *widget)
{
    // Remembers just the children that were not hidden before, so that parts the widget itself
    // keeps hidden do not appear when the others are shown again.
    QList<QWidget *> hidden;
    for (QWidget *child : widget->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isHidden()) {
            child->hide();
            hidden << child;
        }
    }
    widget->ensurePolished();
    // RGB32 has no alpha, which puts the rendering in the same form as the pictures it is compared
    // with.
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (QWidget *child : hidden)
        child->show();
    return image;
}

// Finds a part by its cell in the owner's grid. The result is null if the layout is no grid, if
// the cell is empty or if it holds something other than a widget, so callers assert on it.
QWidget *At(QWidget *owner, int row, int column)
{
    auto *grid = qobject_cast<QGridLayout *>(owner->layout());
    if (!grid || !grid->itemAtPosition(row, column))
        return nullptr;
    return grid->itemAtPosition(row, column)->widget();
}

// Pixels of the rendering that differ from the picture (opaque pictures).
int DifferentToolPixels(const QImage &shown, const QString &path)
{
    const QImage picture = QImage(path).convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(picture.isNull()) << path.toStdString();
    int different = 0;
    // Only the area common to both images is compared, so a widget larger or smaller than its
    // picture can still match.
    const int width = qMin(shown.width(), picture.width());
    const int height = qMin(shown.height(), picture.height());
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            different += !NearToolPixel(shown.pixel(x, y), picture.pixel(x, y));
    // An empty common area would give 0 differences without a single pixel compared; this makes
    // that case fail.
    EXPECT_GT(width * height, 0);
    return different;
}

TEST(UE4ToolBackgroundPaint, TheWindowShowsItsHeadBodyAndBottom)
{
    WindowUE4UploadTool tool(nullptr);
    tool.show();
    QWidget *body = At(&tool, 1, 0);
    QWidget *bottom = At(&tool, 2, 0);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(bottom, nullptr);

    EXPECT_EQ(DifferentToolPixels(Background(tool.head()), ":/images/voq/usersetting/bg_setting_top.png"), 0);
    EXPECT_EQ(DifferentToolPixels(Background(bottom), ":/images/voq/usersetting/bg_setting_bottom.png"), 0);

    // The body alone: its rules (children) left standing, the content hidden.
    QWidget *content = At(body, 0, 1);
    ASSERT_NE(content, nullptr);
    content->hide();
    const QImage shown = body->grab().toImage().convertToFormat(QImage::Format_RGB32);
    content->show();
    // The samples below lie 10 pixels in from either side, so the body has to be wider than 20 for
    // them to be separate points inside it.
    ASSERT_GT(shown.width(), 20);
    const int middle = shown.height() / 2;
    // The two rules are the outermost columns, x = 0 and x = width - 1, at half height. The centre
    // and two points near opposite corners must be white.
    const struct
    {
        QPoint at;
        QRgb colour;
    } cases[] = {
        {{0, middle}, qRgb(178, 178, 178)},
        {{shown.width() - 1, middle}, qRgb(178, 178, 178)},
        {{shown.width() / 2, middle}, qRgb(255, 255, 255)},
        {{10, 2}, qRgb(255, 255, 255)},
        {{shown.width() - 10, shown.height() - 3}, qRgb(255, 255, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_TRUE(NearToolPixel(shown.pixel(c.at), c.colour)) << std::hex << shown.pixel(c.at);
    }
}

TEST(UE4ToolBackgroundPaint, TheMaterialPagesVeilTheToolAndShowTheirPanel)
{
    const QRgb white = qRgb(255, 255, 255);
    // The veils are black at alpha 200 and 180 over a white parent.
    auto veil = [](int alpha) {
        // White shows through a black veil by 255 - alpha, giving 55 for alpha 200 and 75 for
        // alpha 180. Adding 127 before the division rounds to the nearest value.
        const int v = (255 * (255 - alpha) + 127) / 255;
        return qRgb(v, v, v);
    };
    QWidget host;
    host.resize(600, 500);
    // Makes the host paint its white Window colour, the ground on which the veil values are
    // calculated.
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, white);
    host.setPalette(palette);
    auto *edit = new WindowUE4UploadTool_MatEdit(&host);
    auto *input = new WindowUE4UploadTool_MatInput(&host);
    // Both pages cover the whole host, so the loop shows one at a time; with both visible the two
    // veils would darken each other.
    edit->setGeometry(host.rect());
    input->setGeometry(host.rect());
    host.show();

    const struct
    {
        const char *name;
        QWidget *page;
        int inset;
        QRgb veil;
        QRgb panel;
    } cases[] = {
        {"material list", edit, 30, veil(200), qRgb(255, 255, 255)},
        {"material input", input, 50, veil(180), qRgb(223, 223, 223)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        input->setVisible(c.page == input);
        edit->setVisible(c.page == edit);
        QWidget *panel = At(c.page, 1, 1);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->geometry().topLeft(), QPoint(c.inset, c.inset));
        const QList<QWidget *> parts = panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *part : parts)
            part->hide();
        // The host is grabbed and not the page, because a translucent veil has its expected colour
        // only with the white parent beneath it.
        const QImage shown = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QWidget *part : parts)
            part->show();
        // Half the inset lies in the middle of the margin around the panel: 15 for the material
        // list and 25 for the input. The opposite corner of the 600 by 500 host is sampled the
        // same way, at 584, 484 for the list.
        EXPECT_TRUE(NearToolPixel(shown.pixel(c.inset / 2, c.inset / 2), c.veil)) << std::hex << shown.pixel(5, 5);
        EXPECT_TRUE(NearToolPixel(shown.pixel(599 - c.inset / 2, 499 - c.inset / 2), c.veil));
        EXPECT_TRUE(NearToolPixel(shown.pixel(300, 250), c.panel)) << std::hex << shown.pixel(300, 250);
        EXPECT_TRUE(NearToolPixel(shown.pixel(c.inset + 2, c.inset + 2), c.panel));
    }
}

} // namespace
