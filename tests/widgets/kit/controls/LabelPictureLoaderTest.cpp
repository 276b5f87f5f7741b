// A label applies only the answer to its newest picture request, whichever
// answer arrives last.

#include "support/PictureLoads.h"
#include "support/TempHome.h"
#include "support/WaitUntil.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QSemaphore>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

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
            AcquireWithin(*gate);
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

// A picture file whose reader waits until the test writes it: a named pipe,
// whose open for reading returns once a writer has opened it.
class HeldPicture
{
public:
    explicit HeldPicture(const QString &path) : m_path(path)
    {
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    }
    ~HeldPicture() { Release(QByteArray()); }
    bool IsMade() const { return m_made; }
    QString Path() const { return m_path; }

    // Hands the bytes to the reader (waiting, bounded, for it to open the
    // pipe) and closes the pipe: its read ends there.
    bool Release(const QByteArray &bytes)
    {
        if (!m_made || m_released)
            return m_released;
        int fd = -1;
        // Opened without waiting: ENXIO while no reader has it open yet.
        WaitWithoutEvents([&] {
            fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK);
            return fd >= 0 || errno != ENXIO;
        });
        if (fd < 0)
            return false;
        m_released = true;
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        return written;
    }

private:
    QString m_path;
    bool m_made = false;
    bool m_released = false;
};

QByteArray PngBytes(const QColor &colour)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// Two requests for one label, the older one's picture read only after the
// newer one's answer is in: only the newer picture is taken, and shown.
TEST(LabelPictureLoaderTest, OnlyTheNewestRequestsPictureIsTakenWhicheverAnswersLast)
{
    TempHome home;
    const QString newer = Picture(home.path(), "newer.png", Qt::blue);
    struct Case
    {
        const char *what;
        bool show;  // Show (the label's pixmap) rather than Load (the picture handed over)
    };
    for (const Case &c : {Case{"Load", false}, Case{"Show", true}}) {
        SCOPED_TRACE(c.what);
        HeldPicture older(home.path() + "/older-" + c.what);
        ASSERT_TRUE(older.IsMade());
        QLabel label;
        QStringList taken;
        const auto take = [&](const QImage &picture) {
            taken << (picture.isNull() ? "null" : QColor(picture.pixel(0, 0)).name());
        };
        const LabelPictureLoader::Fit fit = LabelPictureLoader::Fitted(false, true, false);
        const auto ask = [&](const QString &path) {
            if (!c.show) {
                LabelPictureLoader::Load(&label, 40, 30, path, fit, take);
                return;
            }
            LabelPictureLoader::Show(&label, 40, 30, path, fit, [&](bool shown) {
                take(shown ? label.pixmap(Qt::ReturnByValue).toImage() : QImage());
            });
        };
        ask(older.Path());
        ask(newer);
        ASSERT_TRUE(WaitUntil([&] { return !taken.isEmpty(); }));
        ASSERT_TRUE(older.Release(PngBytes(Qt::red)));
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_EQ(taken, QStringList{QColor(Qt::blue).name()});
        if (c.show) {
            EXPECT_EQ(QColor(label.pixmap(Qt::ReturnByValue).toImage().pixel(0, 0)).name(), QColor(Qt::blue).name());
        }
    }
}

} // namespace
