// The panorama popup: the view address by type, its signature (the panorama
// driver's own, with an injected clock and the signed-in account), the QR
// code's two sizes and their reset, the browser, and the picture from the cache.
#include "app/ServerConfig.h"
#include "app/helpers/ThisStringCommon.h"
#include "data/net/DataDriver.h"
#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "data/transfers/TransferTestSupport.h"
#include "shell/SignedInHubTest.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "usercenter/panoramas/Form360PanoDetail.h"
#include "widgets/kit/avatars/QrcodeGenerate.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/PictureCacheFile.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <memory>

// Declared at global scope on purpose: inside the unnamed namespace below, the name would mean
// another function that has no definition.
void VoqInitResources();

// Takes the place of the real browser and notes each address it is asked to open. QDesktopServices
// calls its handler by slot name, so this must be a QObject with Q_OBJECT, and the .moc include at
// the end of the file supplies the generated code.
class PanoBrowser : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

namespace {

// Gives each test a fresh popup and puts two process-wide things in its own hands: the driver's
// clock and the handlers for web addresses. Both point into this object, so TearDown has to
// withdraw them before it is destroyed.
class PanoDetailTest : public SignedInHubTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SignedInHubTest::SetUp());
        VoqInitResources();
        driver = MMSCMibSingleton<VOQvr_360Pano_DataDriver>::instance();
        // The function reads the member at every call, so a test moves the time by assigning to
        // now.
        driver->SetClock([this] { return now; });
        popup = std::make_unique<Form360PanoDetail>(nullptr);
        // Both schemes are caught, so an address opens no real browser whichever of the two the
        // host uses.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(scheme, &browser, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(scheme);
        popup.reset();
        // The driver is a singleton and outlives the test; a clock left behind would read a
        // destroyed object.
        driver->SetClock({});
        SignedInHubTest::TearDown();
    }
    // Builds the expected signature apart from the driver: at 1700000000 the token is the MD5 of
    // "1001-demo-1700000000", and the same time is sent along as TS.
    static QString Suffix(qint64 ts)
    {
        return QString("&UI=1001&TS=%1&access_token=%2")
            .arg(ts)
            .arg(ThisStringCommon::Md5HexOfUtf8(QString("1001-demo-%1").arg(ts)));
    }

    // Seconds since the epoch, not milliseconds.
    qint64 now = 1700000000;
    VOQvr_360Pano_DataDriver *driver = nullptr;
    std::unique_ptr<Form360PanoDetail> popup;
    PanoBrowser browser;
};

TEST_F(PanoDetailTest, TheViewAddressFollowsTheTypeAndIsSignedAtEachUse)
{
    const QString host = QString::fromStdString(HOST_PANO);
    const struct
    {
        const char *text;
        // Type 1 alone leads to /qz/view. Type 2, type 0 and a missing type share /pano/worksView,
        // which makes that the fallback.
        QString address;
    } cases[] = {
        {R"({"id":12,"type":1,"thumb":""})", host + "/qz/view?id=12"},
        {R"({"id":7,"type":2})", host + "/pano/worksView?id=7"},
        {R"({"id":3,"type":0})", host + "/pano/worksView?id=3"},
        {R"({"id":4})", host + "/pano/worksView?id=4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        popup->Slot_ReloadThisUI("Form360PanoDetail", c.text);
        EXPECT_EQ(popup->ViewAddress(), c.address);
        // Set back in every round, because the round before left the time one second later.
        now = 1700000000;
        EXPECT_EQ(popup->SignedViewUrl(), c.address + Suffix(1700000000));
        // A second later: another time, another token.
        now = 1700000001;
        EXPECT_EQ(popup->SignedViewUrl(), c.address + Suffix(1700000001));
        EXPECT_NE(Suffix(1700000000), Suffix(1700000001));
    }
    // The code carries the address signed when it was made; a click opens it signed anew.
    now = 1700000100;
    // The time is set before this call, as the code's text is signed while the popup loads.
    popup->Slot_ReloadThisUI("Form360PanoDetail", R"({"id":12,"type":1})");
    EXPECT_EQ(popup->Code()->text(), host + "/qz/view?id=12" + Suffix(1700000100));
    now = 1700000200;
    popup->slot_detail_url_clicked();
    ASSERT_EQ(browser.opened.size(), 1);
    // Both sides are brought to the same fully encoded form, so a difference in escaping alone
    // cannot fail the test.
    EXPECT_EQ(browser.opened[0].toString(QUrl::FullyEncoded),
              QUrl(host + "/qz/view?id=12" + Suffix(1700000200)).toString(QUrl::FullyEncoded));
}

TEST_F(PanoDetailTest, TheServiceShowsTheViewPageOfASignedAddressOnly)
{
    // These addresses go to the service, so they carry the real present time and not the fixed
    // past one.
    now = QDateTime::currentSecsSinceEpoch();
    const struct
    {
        const char *text;
        // The last row repeats the first panorama without the signature: the same page that gave
        // 200 now gives 403.
        bool sign;
        int status;
        // Empty for the refused rows, where only the status is compared. Panorama 3 is found as
        // type 2 but not as type 1, since the type decides which page is asked.
        const char *shows;
    } cases[] = {
        {R"({"id":1,"type":1})", true, 200, "客厅全景"},
        {R"({"id":3,"type":2})", true, 200, "样板间漫游"},
        {R"({"id":3,"type":1})", true, 404, ""},
        {R"({"id":1,"type":1})", false, 403, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        popup->Slot_ReloadThisUI("Form360PanoDetail", c.text);
        DataDriver transport;
        int status = 0;
        const QString page = transport.Request(DataDriver::MethodGet,
                                               c.sign ? popup->SignedViewUrl() : popup->ViewAddress(), QString(),
                                               QString(), &status);
        EXPECT_EQ(status, c.status);
        if (*c.shows) {
            EXPECT_TRUE(page.contains(QString::fromUtf8(c.shows))) << page.toStdString();
        }
    }
}

TEST_F(PanoDetailTest, OtherKeysAndTextsThatAreNoJsonLeaveThePopupAlone)
{
    popup->Slot_ReloadThisUI("Form360PanoDetail", R"({"id":12,"type":1})");
    const QString shown = popup->ViewAddress();
    // The text is valid and would load panorama 99, so the foreign key is the only reason for it
    // to be ignored.
    popup->Slot_ReloadThisUI("FormUserShare", R"({"id":99,"type":2})");
    EXPECT_EQ(popup->PanoramaId(), 12);
    EXPECT_EQ(popup->ViewAddress(), shown);
    // The right key with an unreadable text: the id falls to 0 while the address of panorama 12
    // remains.
    popup->Slot_ReloadThisUI("Form360PanoDetail", "not json");
    EXPECT_EQ(popup->PanoramaId(), 0) << "the id is forgotten";
    EXPECT_EQ(popup->ViewAddress(), shown) << "the rest stays";
    // Before any panorama there is no address to sign or open.
    Form360PanoDetail fresh(nullptr);
    // Signing an empty address gives an empty text and not a lone signature.
    EXPECT_EQ(fresh.SignedViewUrl(), "");
}

TEST_F(PanoDetailTest, TheZoomButtonSwitchesTheCodeAndReopeningMakesItSmall)
{
    popup->Slot_ReloadThisUI("Form360PanoDetail", R"({"id":12,"type":1})");
    const struct
    {
        // The button's state goes with the code's size: 1 while it is small, 2 while it is large.
        int frame;
        int side;
    } steps[] = {{2, 191}, {1, 73}, {2, 191}};
    EXPECT_EQ(popup->Code()->size(), QSize(73, 73));
    // The code hangs from its lower right corner in a 720 by 435 area. The small one starts at
    // (602, 287), the large one at (484, 169), and both end 45 from the right and 75 from the
    // bottom.
    EXPECT_EQ(popup->Code()->pos(), QPoint(720 - 73 - 45, 435 - 73 - 75));
    for (const auto &s : steps) {
        popup->slot_mbtn_switch_qrcode_clicked();
        EXPECT_EQ(popup->ZoomButton()->state(), s.frame);
        EXPECT_EQ(popup->Code()->size(), QSize(s.side, s.side));
        EXPECT_EQ(popup->Code()->pos(), QPoint(720 - s.side - 45, 435 - s.side - 75));
        // The zoom button sits beside the code's corner, never over the code.
        EXPECT_FALSE(popup->ZoomButton()->geometry().intersects(popup->Code()->geometry()));
        EXPECT_TRUE(popup->Layer()->rect().contains(popup->ZoomButton()->geometry()));
    }
    // The steps end with the large code, so loading another panorama really has a size to reset.
    popup->Slot_ReloadThisUI("Form360PanoDetail", R"({"id":13,"type":2})");
    EXPECT_EQ(popup->ZoomButton()->state(), 1);
    EXPECT_EQ(popup->Code()->size(), QSize(73, 73));
    EXPECT_TRUE(popup->Code()->text().contains("/pano/worksView?id=13&UI="));
}

TEST_F(PanoDetailTest, APictureInTheCacheShowsWithoutADownloadAndAMissingOneIsFetched)
{
    const std::string origin = server->sim().origin();
    const QString cached = QString::fromStdString(origin) + "/static/files/demo/cached_pano.png";
    const QString path = PictureCacheFile::LocalPath(cached);
    ASSERT_FALSE(path.isEmpty());
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
    // From here every request would be the popup's, which lets the check below demand none at all.
    server->sim().clearRequests();
    // Read and decoded on a worker: the popup has answered before it arrives.
    {
        // Holds the workers to the end of the block, so the state before the picture's arrival can
        // be examined reliably.
        transfertest::PoolHold hold;
        popup->Slot_ReloadThisUI("Form360PanoDetail", QString(R"({"id":1,"type":1,"thumb":"%1"})").arg(cached));
        EXPECT_EQ(popup->Downloader(), nullptr);
        EXPECT_TRUE(popup->Picture()->pixmap(Qt::ReturnByValue).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    const QImage shown = popup->Picture()->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_FALSE(shown.isNull());
    // The middle is sampled, which stays red whatever size the picture is shown at.
    EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    EXPECT_EQ(server->sim().requests().size(), 0u);

    // Not in the cache: fetched, then shown, and the downloader let go.
    const QString missing = QString::fromStdString(origin) + "/static/files/demo/banner.png";
    popup->Slot_ReloadThisUI("Form360PanoDetail", QString(R"({"id":2,"type":1,"thumb":"%1"})").arg(missing));
    // The popup names the cache file it is waiting for, derived from the address just as for a
    // cached picture.
    EXPECT_EQ(popup->ExpectedPicturePath(), PictureCacheFile::LocalPath(missing));
    // The request is awaited first, because a missing downloader alone would not prove that
    // anything had been fetched.
    ASSERT_TRUE(WaitUntil([this] { return server->sim().hits("/static/files/demo/banner.png") == 1; }));
    ASSERT_TRUE(WaitUntil([this] { return popup->Downloader() == nullptr; }));
    // The download ends up under the cache path, where a later lookup of the same address finds
    // it.
    EXPECT_TRUE(QFile::exists(PictureCacheFile::LocalPath(missing)));
}

} // namespace

#include "Form360PanoDetailTest.moc"
