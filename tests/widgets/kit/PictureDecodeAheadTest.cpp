// A fetched picture is decoded as its download saves it, on a pool thread,
// before the downloader's end reaches the GUI thread; showing the cache
// file then takes that result. A download that is no picture is not kept
// at all, and the card shows it has no picture.

#include "app/UserConfig.h"
#include "data/transfers/TransferTestSupport.h"
#include "data/transfers/base/DownloadThread.h"
#include "platform-sim/FileRoutes.h"
#include "app/helpers/ThisImageCommon.h"
#include "support/DataDirTest.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "data/transfers/pictures/MyPicAdministrator.h"
#include "drivers/models/SkItem_DataDriver.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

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
    // What a card shows for a picture refused: the no-picture placeholder.
    static QImage NoPicture()
    {
        QLabel label;
        PictureCacheFile::ShowNoPicture(&label, kWidth, kHeight, PictureCacheFile::Fit());
        const QImage shown = Shown(&label);
        EXPECT_FALSE(shown.isNull());
        return shown;
    }
    // The stand-in serves `bytes` under /static/files/ahead/<name>; the card
    // asks for it into the label. Answers the cache file.
    QString Fetch(const std::string &name, const std::string &bytes, PictureCard &card, QLabel &label)
    {
        const std::string served = "/static/files/ahead/" + name;
        sim::putStaticFile(server->sim(), served, bytes);
        return PictureCacheFile::ShowOrFetch(&card, card.loader,
                                             QString::fromStdString(server->origin() + served), &label, kWidth,
                                             kHeight, &PictureCard::Loaded);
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
    PictureCard card;
    QLabel label;
    const QString path = Fetch("green.png", sim::makePng(120, 96, 0x22aa44), card, label);
    ASSERT_FALSE(path.isEmpty());
    // Not in the cache, as the worker that looked for it found: fetched.
    ASSERT_TRUE(WaitUntil([&] { return !card.loader.isNull(); }));
    // This thread runs no event loop here: the downloader's end cannot reach
    // it, and the decoded picture comes all the same.
    ASSERT_TRUE(WaitWithoutEvents([&] {
        return PictureCacheFile::ShowDecodedAhead(&label, kWidth, kHeight, path, PictureCacheFile::Fit());
    })) << "the decoded picture did not come";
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
    PictureCard card;
    QLabel label;
    const QString path = Fetch("blue.png", sim::makePng(120, 96, 0x2244cc), card, label);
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

TEST_F(PictureDecodeAhead, ADownloadThatIsNoPictureIsNotKeptAndTheCardShowsItHasNone)
{
    PictureCard card;
    QLabel label;
    const QString path = Fetch("broken.png", "these bytes are no picture", card, label);
    // Refused before it is put in place: the downloader counts a failure,
    // and the card hears of no picture.
    ASSERT_TRUE(WaitUntil([&] { return card.loader && card.loader->GetFailureCount(1) == 1; }));
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_TRUE(card.loaded.isEmpty());
    EXPECT_FALSE(QFileInfo(path).exists());
    EXPECT_TRUE(QDir(UserConfig().tempImagesDir).entryList(QDir::Files).isEmpty());
    // The card shows it has no picture.
    EXPECT_TRUE(WaitUntil([&] { return Shown(&label) == NoPicture(); }));
    EXPECT_EQ(server->sim().requestsTo("/static/files/ahead/broken.png").size(), 1u);
}

TEST_F(PictureDecodeAhead, LabelsThatGoWhileTheirPicturesDecodeAreLeftAlone)
{
    // Cards fetch their pictures, whose decoding waits on the held pool; their
    // labels ask for them meanwhile, and half of the labels go: some before
    // the pool is let go, some while the decoded pictures come back. The
    // labels left show their pictures; the others are not reached (a post
    // through a label that went would be a use after free, which the
    // sanitized run reports).
    const int count = 24;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::unique_ptr<PictureCard>> cards;
        std::vector<QPointer<QLabel>> labels;
        QStringList paths;
        // The downloads wait until the pool is held: the looks in the cache
        // (on the pool) found nothing and started them.
        std::unique_ptr<transfertest::ThreadBlock> downloads =
            std::make_unique<transfertest::ThreadBlock>(DownloadThread::Get());
        for (int i = 0; i < count; ++i) {
            cards.push_back(std::make_unique<PictureCard>());
            labels.emplace_back(new QLabel());
            const std::string name = "gone_" + std::to_string(round) + "_" + std::to_string(i) + ".png";
            paths << Fetch(name, sim::makePng(120, 96, 0x102030 + i), *cards.back(), *labels.back());
        }
        ASSERT_TRUE(WaitUntil([&] {
            return std::all_of(cards.begin(), cards.end(), [](const auto &card) { return !card->loader.isNull(); });
        }));
        transfertest::PoolHold hold;
        downloads.reset();
        ASSERT_TRUE(WaitUntil([&] {
            return std::all_of(cards.begin(), cards.end(), [](const auto &card) { return card->loaded.size() == 1; });
        }));
        for (int i = 0; i < count; ++i)
            PictureCacheFile::ShowCovering(labels[size_t(i)], kWidth, kHeight, paths.at(i));
        for (int i = 0; i < count; i += 4)
            delete labels[size_t(i)].data();
        hold.Release();
        for (int i = 2; i < count; i += 4) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            delete labels[size_t(i)].data();
        }
        ASSERT_TRUE(WaitUntil([&] {
            for (int i = 1; i < count; i += 2) {
                if (Shown(labels[size_t(i)]).isNull())
                    return false;
            }
            return true;
        }));
        for (int i = 0; i < count; ++i) {
            if (i % 2 == 0)
                EXPECT_TRUE(labels[size_t(i)].isNull());
            else
                EXPECT_EQ(Middle(*labels[size_t(i)]), QRgb(0x102030 + i));
        }
        for (const QPointer<QLabel> &label : labels)
            delete label.data();
    }
}

// A cache file that does not decode is removed through the picture record,
// off the GUI thread, and only then fetched again; a label given another
// picture while its decode ran keeps that one.
TEST_F(PictureDecodeAhead, AnUndecodableCacheFileIsRemovedOffTheGuiThreadThenFetchedAgain)
{
    const std::string served = "/static/files/ahead/again.png";
    sim::putStaticFile(server->sim(), served, sim::makePng(120, 96, 0x3366aa));
    const QString url = QString::fromStdString(server->origin() + served);
    const QString path = PictureCacheFile::LocalPath(url);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile broken(path);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("these bytes are no picture");
    broken.close();
    PictureCard card;
    QLabel label;
    {
        transfertest::PoolHold hold;
        EXPECT_EQ(PictureCacheFile::ShowOrFetch(&card, card.loader, url, &label, kWidth, kHeight, &PictureCard::Loaded),
                  path);
        EXPECT_TRUE(QFileInfo(path).isFile()) << "not removed on the GUI thread";
        EXPECT_FALSE(card.loader) << "not fetched before it is removed";
    }
    ASSERT_TRUE(WaitUntil([&] { return card.loaded.size() == 1; }));
    EXPECT_EQ(server->sim().requestsTo(served).size(), 1u);
    QImage fetched;
    EXPECT_TRUE(fetched.load(path));

    // Newest wins: a picture set on the label while the file decoded stays.
    QLabel other;
    {
        transfertest::PoolHold hold;
        // Another size than the download decoded ahead: read from the file.
        PictureCacheFile::ShowCovering(&other, kWidth + 2, kHeight + 2, path);
        QImage green(kWidth + 2, kHeight + 2, QImage::Format_RGB32);
        green.fill(QColor(0x22, 0xaa, 0x44));
        ThisImageCommon::NewPictureRequest(&other);
        other.setPixmap(QPixmap::fromImage(green));
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_EQ(Middle(other), QRgb(0x22aa44));
}

// A cached picture that declares more pixels than the bound is never
// decoded: one the picture record names is removed through the record at its
// first read and not fetched again (the card keeps its placeholder); one the
// record does not name is the user's, refused and left where it is.
TEST_F(PictureDecodeAhead, ACachedPictureThatDeclaresTooManyPixelsLeavesTheCacheThroughItsRecord)
{
    PicAdministrator *janitor = MMSCMibSingleton<SkItem_DataDriver>::instance()->GetPicAdministrator();
    ASSERT_NE(janitor, nullptr);
    const std::string bomb = sim::makeBombPng(30000, 30000);
    struct Case
    {
        const char *name;
        std::string served;
        bool recorded;
    };
    const Case cases[] = {
        {"named by the record", "/static/files/ahead/recorded-bomb.png", true},
        {"not named by it", "/static/files/ahead/unrecorded-bomb.png", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim::putStaticFile(server->sim(), c.served, bomb);
        const QString url = QString::fromStdString(server->origin() + c.served);
        const QString path = PictureCacheFile::LocalPath(url);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bomb.data(), qint64(bomb.size())), qint64(bomb.size()));
        file.close();
        if (c.recorded) {
            // As a download of an earlier run left it.
            janitor->Slot_Thumb_Finishedloading(path);
            ASSERT_TRUE(WaitUntil([&] { return janitor->IsSettled() && janitor->RecordedSize(path) >= 0; }));
        }
        PictureCard card;
        QLabel label;
        EXPECT_EQ(PictureCacheFile::ShowOrFetch(&card, card.loader, url, &label, kWidth, kHeight,
                                                &PictureCard::Loaded),
                  path);
        ASSERT_TRUE(SettlePictureLoads());
        ASSERT_TRUE(WaitUntil([&] { return janitor->IsSettled(); }));
        EXPECT_TRUE(Shown(&label) == NoPicture()) << "the card shows it has no picture";
        EXPECT_EQ(QFileInfo::exists(path), !c.recorded);
        EXPECT_LT(janitor->RecordedSize(path), 0);
        EXPECT_FALSE(card.loader) << "not fetched again";
        EXPECT_EQ(server->sim().requestsTo(c.served).size(), 0u);
    }
}

} // namespace
