// A fetched picture is decoded as its download saves it, on a pool thread,
// before the downloader's end reaches the window's thread; showing the cache
// file then takes that result, and one that did not decode is still
// discarded and reported as before.

#include "app/UserConfig.h"
#include "platform-sim/FileRoutes.h"
#include "support/DataDirTest.h"
#include "support/WaitUntil.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/controls/PictureCacheFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const int kWidth = 60;
const int kHeight = 48;

// What a card does with its picture: its own downloader, its loaded slot.
class PictureCard : public QObject
{
public:
    void Loaded(QString path) { loaded << path; }
    QPointer<UtilityLoopDownloader> loader;
    QStringList loaded;
};

class PictureDecodeAhead : public DemoPlatformTest
{
protected:
    QString Url(const std::string &path) { return QString::fromStdString(server->origin()) + "/static" + QString::fromStdString(path); }
    void Put(const std::string &path, const std::string &bytes)
    {
        sim::putStaticFile(server->sim(), "/static" + path, bytes);
    }
    // The colour in the middle of what the label shows.
    static QRgb Middle(const QLabel &label)
    {
        const QImage shown = Shown(&label);
        return shown.isNull() ? 0 : shown.pixel(shown.width() / 2, shown.height() / 2) & 0xffffff;
    }
};

TEST_F(PictureDecodeAhead, APictureIsReadyBeforeItsDownloadersEndReachesTheWindow)
{
    Put("/files/ahead/green.png", sim::makePng(120, 96, 0x22aa44));
    PictureCard card;
    QLabel label;
    const QString path = PictureCacheFile::ShowOrFetch(&card, card.loader, Url("/files/ahead/green.png"), &label,
                                                       kWidth, kHeight, &PictureCard::Loaded);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(card.loader);
    // This thread runs no event loop here: the downloader's end cannot reach
    // it, and the decoded picture comes all the same.
    QElapsedTimer clock;
    clock.start();
    bool shown = false;
    while (!(shown = PictureCacheFile::ShowDecodedAhead(&label, kWidth, kHeight, path, PictureCacheFile::Fit()))
           && clock.elapsed() < 20000)
        QThread::msleep(2);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(card.loaded.isEmpty());
    EXPECT_EQ(Shown(&label).size(), QSize(kWidth, kHeight));
    EXPECT_EQ(Middle(label), QRgb(0x22aa44));
    // Taken once: a second ask finds nothing.
    EXPECT_FALSE(PictureCacheFile::ShowDecodedAhead(&label, kWidth, kHeight, path, PictureCacheFile::Fit()));

    // The end comes as before: the file in place, the card told.
    ASSERT_TRUE(WaitUntil([&] { return card.loaded.size() == 1; }));
    EXPECT_EQ(card.loaded.first(), path);
    EXPECT_TRUE(QFileInfo(path).isFile());
}

TEST_F(PictureDecodeAhead, ShowingTheSavedFileTakesWhatItsDownloadDecoded)
{
    Put("/files/ahead/blue.png", sim::makePng(120, 96, 0x2244cc));
    PictureCard card;
    QLabel label;
    const QString path = PictureCacheFile::ShowOrFetch(&card, card.loader, Url("/files/ahead/blue.png"), &label,
                                                       kWidth, kHeight, &PictureCard::Loaded);
    ASSERT_TRUE(WaitUntil([&] { return card.loaded.size() == 1; }));
    // The cache file changes after the download: what is shown is what the
    // download brought, decoded as it was saved, not the file read again.
    QImage other(120, 96, QImage::Format_RGB32);
    other.fill(QColor(0xcc, 0x22, 0x22));
    ASSERT_TRUE(other.save(path, "PNG"));
    PictureCacheFile::ShowCovering(&label, kWidth, kHeight, path);
    ASSERT_TRUE(WaitUntil([&] { return !Shown(&label).isNull(); }));
    EXPECT_EQ(Middle(label), QRgb(0x2244cc));

    // Taken: showing the file again decodes the file as it is now.
    label.clear();
    PictureCacheFile::ShowCovering(&label, kWidth, kHeight, path);
    ASSERT_TRUE(WaitUntil([&] { return !Shown(&label).isNull(); }));
    EXPECT_EQ(Middle(label), QRgb(0xcc2222));
}

TEST_F(PictureDecodeAhead, ADownloadThatDoesNotDecodeIsStillDiscardedAndReported)
{
    Put("/files/ahead/broken.png", "these bytes are no picture");
    PictureCard card;
    QLabel label;
    const QString url = Url("/files/ahead/broken.png");
    const QString path =
        PictureCacheFile::ShowOrFetch(&card, card.loader, url, &label, kWidth, kHeight, &PictureCard::Loaded);
    bool undecodable = false;
    ASSERT_TRUE(WaitUntil([&] { return card.loaded.size() == 1; }));
    PictureCacheFile::ShowCovering(&label, kWidth, kHeight, path, [&] { undecodable = true; });
    ASSERT_TRUE(WaitUntil([&] { return undecodable; }));
    EXPECT_FALSE(QFileInfo(path).exists()) << "discarded, so the next ask fetches it again";
    EXPECT_TRUE(Shown(&label).isNull());
    EXPECT_EQ(server->sim().requestsTo("/static/files/ahead/broken.png").size(), 1u);
}

} // namespace
