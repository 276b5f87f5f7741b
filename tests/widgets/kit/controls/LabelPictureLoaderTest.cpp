// A label applies only the answer to its newest picture request, whichever
// answer arrives last.

#include "support/PictureLoads.h"
#include "support/TempHome.h"
#include "support/WaitUntil.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QImage>
#include <QLabel>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString Picture(const QString &folder, const QString &name, const QColor &colour)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = folder + "/" + name;
    EXPECT_TRUE(picture.save(path, "PNG"));
    return path;
}

TEST(LabelPictureLoaderTest, OnlyTheNewestRequestsMadePictureIsTaken)
{
    TempHome home;
    const QString older = Picture(home.path(), "older.png", Qt::red);
    const QString newer = Picture(home.path(), "newer.png", Qt::blue);
    QLabel label;
    QStringList taken;
    // The older request's picture is made only once the newer one's answer
    // is in: its answer arrives last.
    auto gate = std::make_shared<QSemaphore>();
    LabelPictureLoader::LoadMade(
        &label, older, QSize(40, 30),
        [gate](const QImage &read) {
            gate->acquire();
            return read;
        },
        [&](const QImage &made) { taken << (made.isNull() ? "null" : QColor(made.pixel(0, 0)).name()); });
    LabelPictureLoader::LoadMade(
        &label, newer, QSize(40, 30), [](const QImage &read) { return read; },
        [&](const QImage &made) { taken << (made.isNull() ? "null" : QColor(made.pixel(0, 0)).name()); });
    ASSERT_TRUE(WaitUntil([&] { return !taken.isEmpty(); }));
    gate->release();
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(taken, QStringList{QColor(Qt::blue).name()});
}

} // namespace
