#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"

#include <QBitmap>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ImageHelpersTest : public ::testing::Test
{
protected:
    QString Picture(int w, int h, const char *name = "p.png", const char *format = "PNG")
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = dir.path() + "/" + name;
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QTemporaryDir dir;
    QLabel label;
};

TEST_F(ImageHelpersTest, SetLabelPictureScalesAndCuts)
{
    struct Case
    {
        int w, h;
        bool enlarge, fit, crop;
        QSize shown;
    };
    const Case cases[] = {
        {400, 200, false, true, false, {100, 50}},
        {400, 200, false, false, false, {200, 100}},
        {400, 200, false, false, true, {100, 100}},
        {50, 50, false, false, false, {50, 50}},
        {50, 50, true, false, false, {100, 100}},
        {50, 25, true, true, false, {100, 50}},
    };
    for (const Case &c : cases) {
        const QString path = Picture(c.w, c.h);
        ASSERT_TRUE(ThisImageCommon::SetLabelPicture(&label, 100, 100, path, true, c.enlarge, c.fit, c.crop));
        EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), c.shown) << c.w << "x" << c.h;
        EXPECT_EQ(label.size(), c.shown);
    }
}

TEST_F(ImageHelpersTest, CropTakesTheCentre)
{
    QImage image(400, 200, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int x = 100; x < 300; ++x)
        for (int y = 0; y < 200; ++y)
            image.setPixel(x, y, qRgb(255, 0, 0));
    const QString path = dir.path() + "/c.png";
    ASSERT_TRUE(image.save(path));
    ASSERT_TRUE(ThisImageCommon::SetLabelPicture(&label, 100, 100, path, false, false, false, true));
    const QImage shown = label.pixmap(Qt::ReturnByValue).toImage();
    // Scaled to 200 x 100, cut from x = 50: the red middle fills the label.
    EXPECT_EQ(QColor(shown.pixel(2, 50)), QColor(Qt::red));
    EXPECT_EQ(QColor(shown.pixel(97, 50)), QColor(Qt::red));
}

TEST_F(ImageHelpersTest, LoadingFailuresAndWrongExtensions)
{
    EXPECT_FALSE(ThisImageCommon::SetLabelPicture(&label, 10, 10, "", false, false, false, false));
    EXPECT_FALSE(ThisImageCommon::SetLabelPicture(nullptr, 10, 10, Picture(5, 5), false, false, false, false));
    EXPECT_FALSE(ThisImageCommon::SetLabelPicture(&label, 10, 10, dir.path() + "/missing.png", false, false, false, false));
    // JPEG content behind a .png name still loads.
    const QString jpegAsPng = Picture(30, 20, "j.png", "JPG");
    EXPECT_TRUE(ThisImageCommon::SetLabelPicture(&label, 100, 100, jpegAsPng, false, false, false, false));
    QFile junk(dir.path() + "/junk.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_FALSE(ThisImageCommon::SetLabelPicture(&label, 10, 10, junk.fileName(), false, false, false, false));
}

// A picture is decoded at twice the card it covers: a JPEG at the smallest
// fraction of its own that still covers that, another picture at that size;
// small ones and a JPEG under another extension load as before.
TEST_F(ImageHelpersTest, PictureToCoverIsDecodedNoLargerThanItNeeds)
{
    struct Case
    {
        int w, h;
        const char *name;
        const char *format;
        QSize loaded;
    };
    // Twice 173 x 138 is 346 x 276.
    const Case cases[] = {
        {800, 600, "a.jpg", "JPG", {400, 300}},   // 1/2 covers 346 x 276, 1/4 would not
        {701, 501, "b.jpg", "JPG", {701, 501}},   // 1/2 would not: whole
        {1391, 1111, "f.jpg", "JPG", {347, 277}}, // 1/4 covers it, rounded down so the decoder's own quarter fits
        {1383, 1111, "g.jpg", "JPG", {691, 555}}, // 1/4 one pixel short: 1/2
        {346, 276, "h.jpg", "JPG", {346, 276}},   // no larger than it: whole
        {300, 200, "c.jpg", "JPG", {300, 200}},   // smaller: whole
        {800, 600, "d.png", "PNG", {368, 276}},   // not a JPEG: scaled to cover it while read
        {800, 600, "e.png", "JPG", {400, 300}},   // a JPEG by content
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Picture(c.w, c.h, c.name, c.format);
        QImage image;
        ASSERT_TRUE(ThisImageCommon::LoadImageToCover(path, 173, 138, image));
        EXPECT_EQ(image.size(), c.loaded);
        const QImage fitted = ThisImageCommon::FitPicture(image, 173, 138, true, false, true);
        EXPECT_EQ(fitted.size(), QSize(173, 138));
        EXPECT_EQ(QColor(fitted.pixel(86, 69)).red() > 200, true);
        // The file's bytes, read already, decode the same way.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QImage fromBytes;
        ThisImageCommon::Reading covering;
        covering.box = QSize(173, 138);
        ASSERT_EQ(ThisImageCommon::ReadPicture(file.readAll(), covering, &fromBytes),
                  ThisImageCommon::PictureRead::Decoded);
        EXPECT_EQ(fromBytes.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
    }
    QImage image;
    EXPECT_FALSE(ThisImageCommon::LoadImageToCover(dir.path() + "/missing.jpg", 173, 138, image));
    const ThisImageCommon::Reading card = ThisImageCommon::FittedReading(173, 138, false);
    EXPECT_EQ(ThisImageCommon::ReadPicture(QByteArray(), card, &image), ThisImageCommon::PictureRead::NotAPicture);
    EXPECT_EQ(ThisImageCommon::ReadPicture(QByteArray("not a picture"), card, &image),
              ThisImageCommon::PictureRead::NotAPicture);
    QFile junk(dir.path() + "/junk.jpg");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();
    EXPECT_FALSE(ThisImageCommon::LoadImageToCover(junk.fileName(), 173, 138, image));
}

// The card shows the same picture whether the decoder reduced it or not: the
// same size, cut from the same place (bands across a picture of odd sides
// land where the whole decode puts them).
TEST_F(ImageHelpersTest, PictureToCoverIsFittedAsTheWholeDecode)
{
    const QSize sides[] = {{701, 501}, {800, 600}, {1391, 1111}, {1383, 1111}, {355, 277}};
    for (const QSize &side : sides) {
        SCOPED_TRACE(QString("%1x%2").arg(side.width()).arg(side.height()).toStdString());
        QImage source(side, QImage::Format_RGB32);
        source.fill(Qt::red);
        QPainter painter(&source);
        painter.fillRect(0, 0, side.width() / 3, side.height(), Qt::blue);
        painter.fillRect(0, side.height() * 2 / 3, side.width(), side.height() - side.height() * 2 / 3, Qt::green);
        painter.end();
        const QString path = dir.path() + "/bands.jpg";
        ASSERT_TRUE(source.save(path, "JPG", 90));
        QImage reduced, whole;
        ASSERT_TRUE(ThisImageCommon::LoadImageToCover(path, 173, 138, reduced));
        ASSERT_TRUE(ThisImageCommon::LoadImage(path, whole));
        const QImage shown = ThisImageCommon::FitPicture(reduced, 173, 138, true, false, true);
        const QImage expected = ThisImageCommon::FitPicture(whole, 173, 138, true, false, true);
        // Both fill the card: no side a pixel short of it.
        ASSERT_EQ(shown.size(), QSize(173, 138));
        ASSERT_EQ(expected.size(), QSize(173, 138));
        // Away from the bands' edges (where a pixel's blend may differ) each
        // pixel has the colour the whole decode gives it.
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor a(shown.pixel(x, y)), b(expected.pixel(x, y));
                const int distance = qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
                differing += distance > 96 ? 1 : 0;
            }
        }
        EXPECT_LE(differing, shown.width() + shown.height());
    }
}

TEST_F(ImageHelpersTest, SquarePicture)
{
    ASSERT_TRUE(ThisImageCommon::SetLabelSquarePicture(&label, 40, 40, Picture(300, 100)));
    EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(40, 40));
}

TEST_F(ImageHelpersTest, RoundedMaskKeepsTheMiddleAndCutsCorners)
{
    QWidget w;
    w.resize(100, 60);
    ThisImageCommon::SetRoundedMask(&w, 20);
    const QRegion mask = w.mask();
    EXPECT_TRUE(mask.contains(QPoint(50, 30)));
    EXPECT_FALSE(mask.contains(QPoint(0, 0)));
    EXPECT_FALSE(mask.contains(QPoint(99, 59)));
}

// The mask as a rounded rectangle painted on a bitmap of the widget's size
// gives it: the corners cut from a small square must cut the same pixels.
static QRegion PaintedWholeMask(const QSize &size, qreal radius)
{
    return ThisImageCommon::PaintedRoundedRegion(size, radius);
}

TEST_F(ImageHelpersTest, RoundedMaskCutsThePixelsAWholeMaskWould)
{
    struct Case
    {
        QSize size;
        qreal radius;
    } cases[] = {
        {{1120, 750}, 5.0}, {{1120, 750}, 5}, {{300, 200}, 20}, {{100, 60}, 20}, {{64, 64}, 2.5},
        {{33, 17}, 4}, {{14, 14}, 5}, {{13, 40}, 5}, {{9, 9}, 3}, {{200, 120}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString("%1x%2 r%3").arg(c.size.width()).arg(c.size.height()).arg(c.radius).toStdString());
        QWidget w;
        w.resize(c.size);
        ThisImageCommon::SetRoundedMask(&w, c.radius);
        const QRegion expected = PaintedWholeMask(c.size, c.radius);
        EXPECT_TRUE(w.mask() == expected) << "differs in " << (w.mask() ^ expected).rectCount() << " rects, e.g. "
                                          << (w.mask() ^ expected).boundingRect().x() << ","
                                          << (w.mask() ^ expected).boundingRect().y();
    }
}

TEST(WidgetHelpers, BackgroundColourRoles)
{
    struct Case
    {
        int role;
        QPalette::ColorRole colourRole;
        bool coloured;
    };
    const Case cases[] = {
        {0, QPalette::Window, true}, {1, QPalette::Base, true}, {2, QPalette::Dark, true}, {3, QPalette::Window, false}};
    for (const Case &c : cases) {
        QWidget w;
        EXPECT_TRUE(ThisWidgetCommon::SetBackgroundColorAlpha(&w, 10, 20, 30, 128, c.role));
        EXPECT_TRUE(w.autoFillBackground());
        EXPECT_EQ(w.palette().color(c.colourRole) == QColor(10, 20, 30, 128), c.coloured) << c.role;
    }
}

TEST(WidgetHelpers, BackgroundPixmap)
{
    QTemporaryDir dir;
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QString path = dir.path() + "/bg.png";
    ASSERT_TRUE(image.save(path));

    QWidget w;
    EXPECT_TRUE(ThisWidgetCommon::SetBackgroundPixmap(&w, path, 0, true));
    EXPECT_EQ(w.size(), QSize(24, 12));
    EXPECT_TRUE(w.autoFillBackground());
    EXPECT_FALSE(ThisWidgetCommon::SetBackgroundPixmap(&w, dir.path() + "/none.png", 0, false));

    QWidget plain;
    EXPECT_TRUE(ThisWidgetCommon::SetBackgroundPixmap(&plain, "", 0, false));
    EXPECT_FALSE(plain.autoFillBackground());
    EXPECT_EQ(plain.palette().brush(QPalette::Window).color().alpha(), 0);
}

TEST(WidgetHelpers, ZeroLayouts)
{
    QWidget w;
    auto *grid = new QGridLayout(&w);
    grid->setSpacing(7);
    grid->setContentsMargins(5, 5, 5, 5);
    EXPECT_TRUE(ThisWidgetCommon::ZeroGridLayout(grid));
    EXPECT_EQ(grid->horizontalSpacing(), 0);
    EXPECT_EQ(grid->verticalSpacing(), 0);
    EXPECT_EQ(grid->contentsMargins(), QMargins());

    QHBoxLayout box;
    box.setSpacing(9);
    EXPECT_TRUE(ThisWidgetCommon::ZeroBoxLayout(&box));
    EXPECT_EQ(box.spacing(), 0);
    EXPECT_EQ(box.contentsMargins(), QMargins());
}

TEST(WidgetHelpers, WaitMsHandlesEventsWhileWaiting)
{
    bool fired = false;
    QTimer::singleShot(0, [&fired] { fired = true; });
    ThisWidgetCommon::WaitMs(0);
    EXPECT_FALSE(fired);  // 0 returns at once, without handling events
    ThisWidgetCommon::WaitMs(30);
    EXPECT_TRUE(fired);
}

TEST(WidgetHelpers, ExplorerPathFoldsSlashes)
{
    EXPECT_EQ(ThisWidgetCommon::ExplorerPath("/home//u\\a.png"), "/home/u/a.png");
}

} // namespace

namespace {

// Counts the events of one type an object gets.
class EventCounter : public QObject
{
public:
    EventCounter(QEvent::Type type, int *count) : m_type(type), m_count(count) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

} // namespace

// Bringing a window to the front, or keeping it above, leaves it the same
// native window: a flag changed on a made window would make it again,
// hidden for a moment and under another id.
TEST(WidgetHelpers, RaisingAndKeepingAboveKeepTheNativeWindow)
{
    QWidget window;
    window.resize(200, 100);
    window.show();
    const WId id = window.winId();
    ASSERT_NE(id, WId(0));
    // A window made again is hidden first (on X it also gets another id).
    int hides = 0;
    EventCounter counter(QEvent::Hide, &hides);
    window.installEventFilter(&counter);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(ThisWidgetCommon::RaiseWindow(&window, true));
        EXPECT_TRUE(ThisWidgetCommon::SetWindowTopmost(&window, true));
        EXPECT_TRUE(ThisWidgetCommon::SetWindowTopmost(&window, false));
    }
    EXPECT_EQ(hides, 0);
    EXPECT_EQ(window.winId(), id);
    EXPECT_TRUE(window.isVisible());

    // A window not made yet takes the flag as it is made.
    QWidget later;
    ThisWidgetCommon::SetWindowTopmost(&later, true);
    EXPECT_TRUE(later.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(later.isVisible());
}
