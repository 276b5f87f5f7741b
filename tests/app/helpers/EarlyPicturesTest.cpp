// Pictures decoded ahead on workers: the taken picture is the one QPixmap
// would load (same pixels, the pixmap's own format), a path is handed out
// once, a path nobody started gives a null image (its user loads it), and
// the background helper uses a picture decoded ahead.
#include "app/helpers/EarlyPictures.h"
#include "app/helpers/ThisWidgetCommon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

QString WritePng(const QTemporaryDir &dir, const QString &name, bool seeThrough)
{
    QImage image(64, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (!seeThrough)
        p.fillRect(image.rect(), QColor(232, 245, 250));
    p.setBrush(QColor(20, 160, 210, 180));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(10.5, 8.25, 30, 20));
    p.end();
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

TEST(EarlyPictures, ATakenPictureIsWhatThePixmapLoadGives)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        bool seeThrough;
        QImage::Format format;
    } cases[] = {
        {"opaque.png", false, QImage::Format_RGB32},
        {"clear.png", true, QImage::Format_ARGB32_Premultiplied},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WritePng(dir, c.name, c.seeThrough);
        EarlyPictures::Start({path});
        EXPECT_TRUE(EarlyPictures::Pending(path));
        const QImage taken = EarlyPictures::Take(path);
        ASSERT_FALSE(taken.isNull());
        EXPECT_EQ(taken.format(), c.format);
        QPixmap loaded;
        ASSERT_TRUE(loaded.load(path));
        const QImage expected = loaded.toImage();
        EXPECT_EQ(expected.format(), c.format);
        EXPECT_EQ(taken, expected);
        EXPECT_EQ(QPixmap::fromImage(taken).toImage(), expected);
        // Handed out once.
        EXPECT_FALSE(EarlyPictures::Pending(path));
        EXPECT_TRUE(EarlyPictures::Take(path).isNull());
    }
}

TEST(EarlyPictures, NotStartedOrUndecodableGivesNullImages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(EarlyPictures::Take(dir.filePath("never-started.png")).isNull());
    const QString broken = dir.filePath("broken.png");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QString missing = dir.filePath("missing.png");
    EarlyPictures::Start({broken, missing, QString()});
    EXPECT_TRUE(EarlyPictures::Take(broken).isNull());
    EXPECT_TRUE(EarlyPictures::Take(missing).isNull());
    EXPECT_FALSE(EarlyPictures::Pending(QString()));
}

TEST(EarlyPictures, TheBackgroundHelperTakesAPictureDecodedAhead)
{
    VoqInitResources();
    const QString cover = QStringLiteral(":images/voqvr/login/login_loading_mask.png");
    QPixmap direct;
    ASSERT_TRUE(direct.load(cover));

    EarlyPictures::Start({cover});
    QWidget widget;
    ASSERT_TRUE(ThisWidgetCommon::SetBackgroundPixmap(&widget, cover, 0, false));
    EXPECT_FALSE(EarlyPictures::Pending(cover));
    const QPixmap shown = widget.palette().brush(widget.backgroundRole()).texture();
    EXPECT_EQ(shown.size(), direct.size());
    EXPECT_EQ(shown.toImage(), direct.toImage());

    // Not started: loaded as before.
    QWidget other;
    ASSERT_TRUE(ThisWidgetCommon::SetBackgroundPixmap(&other, cover, 0, false));
    EXPECT_EQ(other.palette().brush(other.backgroundRole()).texture().toImage(), direct.toImage());
}

} // namespace
