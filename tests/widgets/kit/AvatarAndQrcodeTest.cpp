// The round avatar (cached file, download from the stand-in's static host,
// an address leading out of its folder, a body that is no whole picture) and
// the QR code widget's geometry.
#include "app/UserConfig.h"
#include "data/session/Login2_DataDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "platform-sim/FileRoutes.h"
#include "support/DataDirTest.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "widgets/kit/avatars/QrcodeGenerate.h"
#include "widgets/kit/avatars/UI_UserAvatar.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

const char kMask[] = ":/images/voqvr/avatar/bg_default_avatar_mask.png";
const char kDefault[] = ":/images/voqvr/avatar/bg_default_avatar_small.png";

class AvatarTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
        // Avatars are kept per account: demo's.
        ASSERT_NO_FATAL_FAILURE(SignIn("demo", "demo123", 1001));
        avatar = std::make_unique<UI_UserAvatar>(46, 46, nullptr, kMask, kDefault);
    }
    void TearDown() override
    {
        avatar.reset();
        QCoreApplication::processEvents();  // the downloader goes by deleteLater
        MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
        DemoPlatformTest::TearDown();
    }

    bool WaitForFile()
    {
        return WaitUntil([&] { return !avatar->shownFile().isEmpty(); });
    }

    std::unique_ptr<UI_UserAvatar> avatar;
};

// A file on disk is shown without a download, read and decoded on a worker:
// the GUI thread has answered before it arrives (the default picture shows
// meanwhile), and an address given after it wins over it.
TEST_F(AvatarTest, ACachedFileShowsWithoutADownloadReadOffTheGuiThread)
{
    const QString url = QString::fromStdString(server->origin()) + "/static/avatar/cached.png";
    const QString file = UI_UserAvatar::LocalFileOf(url);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file));
    server->sim().clearRequests();
    {
        transfertest::PoolHold hold;
        avatar->setAvatarUrl(url);
        EXPECT_TRUE(avatar->shownFile().isEmpty());
        EXPECT_TRUE(avatar->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
    }
    ASSERT_TRUE(WaitForFile());
    EXPECT_EQ(avatar->shownFile(), file);
    const QImage shown = avatar->pictureLabel()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(shown.size(), QSize(20, 20));
    EXPECT_EQ(avatar->pictureLabel()->size(), QSize(20, 20)) << "the label takes the picture's size";
    EXPECT_EQ(shown.pixel(10, 10) & 0xffffff, 0xff0000u);
    EXPECT_EQ(avatar->downloader(), nullptr);
    EXPECT_TRUE(server->sim().requests().empty());

    // Newest wins: the file asked for first arrives after the reset.
    UI_UserAvatar other(46, 46, nullptr, kMask, kDefault);
    {
        transfertest::PoolHold hold;
        other.setAvatarUrl(url);
        other.resetAvatar();
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_TRUE(other.shownFile().isEmpty());
    EXPECT_TRUE(other.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(AvatarTest, AnAvatarNotOnDiskIsFetchedFromTheStaticHostAndShown)
{
    const QString url = QString::fromStdString(server->origin()) + "/static/avatar/1001.png";
    avatar->setAvatarUrl(url);
    EXPECT_TRUE(avatar->shownFile().isEmpty()) << "the default picture shows meanwhile";
    ASSERT_TRUE(WaitForFile());
    EXPECT_EQ(avatar->shownFile(), UI_UserAvatar::LocalFileOf(url));
    EXPECT_TRUE(QFileInfo(avatar->shownFile()).isFile());
    EXPECT_EQ(avatar->maskPicture(), kMask);
}

// A web page answered for the avatar, or a JPEG cut short and served as
// it is: nothing of it is kept in the avatar folder (so the next start does
// not show it either) and the default picture stays.
TEST_F(AvatarTest, ABodyThatIsNoWholePictureIsNotKeptAndTheDefaultShows)
{
    QImage photo(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x, y * 2, (x * y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(photo.save(&buffer, "JPG", 90));
    sim::putStaticFile(server->sim(), "/static/upload/avatar/cut.jpg", jpeg.left(jpeg.size() * 3 / 5).toStdString());
    const QPixmap defaultPicture(kDefault);
    ASSERT_FALSE(defaultPicture.isNull());

    struct Case
    {
        const char *what;
        const char *path;
    };
    const Case cases[] = {
        {"a web page", "/static/page/avatar.png"},
        {"a JPEG cut short", "/static/upload/avatar/cut.jpg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        UI_UserAvatar shown(46, 46, nullptr, kMask, kDefault);
        const QString url = QString::fromStdString(server->origin()) + c.path;
        shown.setAvatarUrl(url);
        // Its download has ended: refused (counted against the address), or
        // kept and taken (the downloader let go).
        ASSERT_TRUE(WaitUntil([&] {
            return server->sim().hits(c.path) > 0
                   && (!shown.downloader() || shown.downloader()->GetFailureCount(1) > 0);
        }));
        ASSERT_TRUE(SettlePictureLoads());
        EXPECT_FALSE(QFileInfo::exists(UI_UserAvatar::LocalFileOf(url)));
        const QString folder = UI_UserAvatar::AccountFolder();
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QDir(folder + "tmp/").entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(shown.shownFile().isEmpty());
        EXPECT_TRUE(shown.pictureLabel()->pixmap(Qt::ReturnByValue).isNull());
        EXPECT_EQ(shown.pictureLabel()->palette().brush(QPalette::Window).texture().toImage(),
                  defaultPicture.toImage());
    }
}

TEST_F(AvatarTest, AnAddressLeadingOutOfTheAvatarFolderShowsTheDefaultPicture)
{
    for (const QString &path : {QString("/static/../../../escape.png"), QString("/static/avatar/../../../../../escape.png")}) {
        const QString url = QString::fromStdString(server->origin()) + path;
        avatar->setAvatarUrl(url);
        EXPECT_TRUE(avatar->shownFile().isEmpty()) << path.toStdString();
        EXPECT_EQ(avatar->downloader(), nullptr) << path.toStdString();
    }
    avatar->setAvatarUrl(QString());
    EXPECT_TRUE(avatar->shownFile().isEmpty());
}

// An avatar is kept in the folder of the account signed in; with nobody
// signed in none is kept or fetched, and an address given while another
// account's download runs drops it: the file that download brings is not shown.
TEST_F(AvatarTest, AvatarsAreKeptPerAccountAndALaterAddressWinsOverADownload)
{
    const QString url = QString::fromStdString(server->origin()) + "/static/avatar/1001.png";
    EXPECT_TRUE(UI_UserAvatar::LocalFileOf(url).startsWith(UserConfig().headImageDir + "accounts/1001/"));
    EXPECT_EQ(UI_UserAvatar::AccountFolder(), UserConfig().headImageDir + "accounts/1001/");

    // demo's download runs; an address without avatar is given before it
    // ends, and the download's file arrives after that: it is not shown.
    avatar->setAvatarUrl(url);
    ASSERT_TRUE(WaitUntil([&] { return avatar->downloader() != nullptr; }));
    avatar->setAvatarUrl(QString());
    EXPECT_EQ(avatar->downloader(), nullptr);
    const QString file = UI_UserAvatar::LocalFileOf(url);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    QImage red(20, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file));
    avatar->Slot_head_pic_loaded(file);
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_TRUE(avatar->shownFile().isEmpty());
    EXPECT_TRUE(avatar->pictureLabel()->pixmap(Qt::ReturnByValue).isNull());

    MMSCMibSingleton<Login2_DataDriver>::instance()->ClearSession();
    EXPECT_EQ(UI_UserAvatar::AccountFolder(), QString());
    EXPECT_EQ(UI_UserAvatar::LocalFileOf(url), QString());
    avatar->setAvatarUrl(url);
    EXPECT_EQ(avatar->downloader(), nullptr);
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_TRUE(avatar->shownFile().isEmpty());
}

TEST(Qrcode, ModulesFillTheWidgetAndTheHintsFollowTheModuleCount)
{
    QrcodeGenerate code(nullptr);
    EXPECT_EQ(code.moduleCount(), 0);
    EXPECT_EQ(code.sizeHint(), QSize(50, 50));
    EXPECT_EQ(code.minimumSizeHint(), QSize(50, 50));

    code.setText("voqvr");  // a version-1 code: 21 modules a side
    ASSERT_EQ(code.moduleCount(), 21);
    EXPECT_EQ(code.sizeHint(), QSize(84, 84));
    EXPECT_EQ(code.minimumSizeHint(), QSize(21, 21));

    code.resize(210, 210);
    QImage shot(210, 210, QImage::Format_RGB32);
    shot.fill(Qt::gray);
    code.render(&shot);
    // Each module is one 10-pixel cell: its middle pixel and its corners agree.
    for (int row = 0; row < 21; ++row) {
        for (int column = 0; column < 21; ++column) {
            const QRgb want = code.isDark(row, column) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            ASSERT_EQ(shot.pixel(column * 10 + 5, row * 10 + 5), want) << row << "," << column;
            ASSERT_EQ(shot.pixel(column * 10, row * 10), want) << row << "," << column;
            ASSERT_EQ(shot.pixel(column * 10 + 9, row * 10 + 9), want) << row << "," << column;
        }
    }
    // The finder pattern's dark corner.
    EXPECT_TRUE(code.isDark(0, 0));
}

} // namespace
