#include "app/UserConfig.h"
#include "data/transfers/TransferTestSupport.h"
#include "support/DataDirTest.h"
#include "support/PictureLoads.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/controls/Button_PriceOrFree.h"
#include "widgets/kit/controls/C_System_Menu.h"
#include "widgets/kit/controls/C_WidgetBar.h"
#include "widgets/kit/controls/MyCheckBox.h"
#include "widgets/kit/controls/MyHttpPicQlabel.h"
#include "widgets/kit/controls/MyRoundPBar.h"

#include <QAccessible>
#include <QDir>
#include <QFileInfo>
#include "support/WaitUntil.h"
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

TEST(SmallControls, PriceBadge)
{
    VoqInitResources();
    struct Case
    {
        int points;
        double radius;
        const char *text;
        QSize size;
        bool icon;
        const char *look;
    } cases[] = {
        {5, 4, "5", {40, 20}, true, "background: rgb(255,126,0);border:1px solid rgb(255,126,0);border-radius: 4px;"},
        {12345, 3.5, "12345", {59, 20}, true, "border-radius: 3.5px;"},
        {0, 4, "免费", {40, 20}, false,
         "background: rgb(23,148,241);border:1px solid rgb(23,148,241);border-radius: 4px;"},
        {-3, 2, "免费", {40, 20}, false, "rgb(23,148,241)"},
    };
    for (const Case &c : cases) {
        QWidget parent;
        Button_PriceOrFree badge(&parent);
        badge.setPrice(c.points, c.radius);
        EXPECT_EQ(badge.textLabel()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(badge.size(), c.size) << c.points;
        EXPECT_EQ(badge.bonusIcon() && badge.bonusIcon()->isVisibleTo(&badge), c.icon) << c.points;
        EXPECT_TRUE(badge.styleSheet().contains(c.look)) << badge.styleSheet().toStdString();
    }
    // A priced badge that becomes free hides its icon.
    QWidget parent;
    Button_PriceOrFree badge(&parent);
    badge.setPrice(20, 4);
    ASSERT_NE(badge.bonusIcon(), nullptr);
    EXPECT_EQ(badge.bonusIcon()->size(), QSize(11, 11));
    badge.setPrice(0, 4);
    EXPECT_FALSE(badge.bonusIcon()->isVisibleTo(&badge));
}

bool Bluish(const QColor &c)
{
    return c.blue() > c.red() + 80 && c.green() > c.red() + 60;
}

TEST(SmallControls, RoundBarPaintsAClockwisePieFromTwelve)
{
    MyRoundPBar bar(nullptr, 60, 60);
    EXPECT_EQ(bar.valueText(), "0");
    bar.setValueText("25");
    const QImage shown = bar.grab().toImage();
    // Between the centre disc (radius 14.7) and the pie's edge (21), on the diagonals.
    EXPECT_TRUE(Bluish(shown.pixelColor(42, 17))) << "12 to 3 o'clock is filled";
    for (QPoint outside : {QPoint(17, 17), QPoint(42, 43), QPoint(17, 43)})
        EXPECT_FALSE(Bluish(shown.pixelColor(outside))) << outside.x() << "," << outside.y();

    bar.setValueText("not a number");
    EXPECT_FALSE(Bluish(bar.grab().toImage().pixelColor(42, 17))) << "no pie";
    bar.setValueText("100");
    const QImage full = bar.grab().toImage();
    for (QPoint p : {QPoint(42, 17), QPoint(17, 17), QPoint(42, 43), QPoint(17, 43)})
        EXPECT_TRUE(Bluish(full.pixelColor(p)));
}

// The bar's own value stays 0; assistive tools read the text it paints.
TEST(SmallControls, RoundBarIsReadAsThePaintedText)
{
    MyRoundPBar bar(nullptr, 60, 60);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text(QAccessible::Name), "0%");
    for (const char *text : {"37", "100", "not a number"}) {
        bar.setValueText(text);
        EXPECT_EQ(read->text(QAccessible::Name), QString(text) + "%");
    }
}

// The texts a widget showed in its paint events.
class PaintedTexts : public QObject
{
public:
    explicit PaintedTexts(MyRoundPBar *bar) : m_bar(bar) { bar->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            texts << m_bar->valueText();
        return false;
    }

private:
    MyRoundPBar *m_bar;
};

TEST(SmallControls, RoundBarPaintsNewTextsThroughTheEventLoopAtItsPace)
{
    MyRoundPBar bar(nullptr, 60, 60);
    bar.show();
    PaintedTexts painted(&bar);
    ASSERT_TRUE(WaitUntil([&] { return !painted.texts.isEmpty(); }));
    painted.texts.clear();

    // Not at once: the paint comes from the event loop.
    bar.setValueText("1");
    EXPECT_TRUE(painted.texts.isEmpty());
    ASSERT_TRUE(WaitUntil([&] { return painted.texts.contains("1"); }));

    // A burst of reports is painted at most twice (one at once when the last
    // paint is long enough ago, one with the newest text after the pause),
    // and the last paint shows the newest text.
    painted.texts.clear();
    for (const char *text : {"2", "3", "4", "5", "6"})
        bar.setValueText(text);
    EXPECT_EQ(bar.valueText(), "6");
    ASSERT_TRUE(WaitUntil([&] { return painted.texts.contains("6"); }));
    EXPECT_LE(painted.texts.size(), 2) << painted.texts.join(",").toStdString();
    EXPECT_EQ(painted.texts.last(), "6");

    // The same text again is not a reason to paint.
    painted.texts.clear();
    bar.setValueText("6");
    QTest::qWait(2 * MyRoundPBar::kRepaintIntervalMs);
    EXPECT_TRUE(painted.texts.isEmpty()) << painted.texts.join(",").toStdString();
}

TEST(SmallControls, CheckBoxAndSystemMenu)
{
    QTemporaryDir dir;
    QImage strip(2 * 14, 14, QImage::Format_ARGB32);
    strip.fill(Qt::red);
    ASSERT_TRUE(strip.save(dir.path() + "/tick.png"));
    MyCheckBox box(dir.path() + "/tick.png", nullptr);
    QSignalSpy toggled(&box, &MyCheckBox::signal_btn_clicked);
    EXPECT_TRUE(box.isUnticked());
    QTest::mouseClick(box.tick(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(box.tick(), Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(box.tick(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(toggled.count(), 3);
    EXPECT_EQ(toggled.at(0).at(0).toBool(), true);
    EXPECT_EQ(toggled.at(1).at(0).toBool(), false);
    EXPECT_FALSE(box.isUnticked());
    EXPECT_EQ(box.tick()->state(), 2);
    box.reset();
    EXPECT_TRUE(box.isUnticked());
    EXPECT_EQ(box.tick()->state(), 1);
    EXPECT_EQ(toggled.count(), 3) << "reset is silent";

    C_System_Menu menu(nullptr);
    EXPECT_TRUE(menu.windowFlags() & Qt::Popup);
    QSignalSpy chosen(&menu, &C_System_Menu::signal_menu_button_click);
    QTest::mouseClick(menu.logoutButton(), Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
}

TEST(SmallControls, WidgetBarEndsKeepTheirPictureSize)
{
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        QSize size;
    } parts[] = {{"left.png", {10, 30}}, {"midd.png", {4, 30}}, {"right.png", {12, 30}}};
    for (const auto &part : parts) {
        QImage picture(part.size, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        ASSERT_TRUE(picture.save(dir.path() + "/bar_" + part.name));
    }
    C_WidgetBar bar(dir.path() + "/bar_", 200, 30, nullptr);
    bar.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.size(), QSize(200, 30));
    EXPECT_EQ(bar.leftPart()->size(), QSize(10, 30));
    EXPECT_EQ(bar.rightPart()->size(), QSize(12, 30));
    EXPECT_EQ(bar.middlePart()->width(), 178) << "the middle stretches between the ends";
}

// Pictures by address go through the local picture cache of the data folder.
class HttpPictureTest : public DemoPlatformTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(DemoPlatformTest::SetUp());
        VoqInitResources();
    }
    QString Url(const QString &path) { return QString::fromStdString(server->origin()) + path; }
    QString CacheFile(const QString &relative) { return UserConfig().imagesDir + relative; }
};

// Without a download, read and decoded on a worker: the label has answered
// (the file reported there) before the picture arrives.
TEST_F(HttpPictureTest, ACachedPictureShowsWithoutDownloadReadOffTheGuiThread)
{
    const QString file = CacheFile("files/scenes/1_1.png");
    QDir().mkpath(QFileInfo(file).path());
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(file));
    MyHttpPicQlabel label(nullptr);
    label.resize(50, 40);
    QSignalSpy loaded(&label, &MyHttpPicQlabel::signal_http_pic_loaded);
    {
        transfertest::PoolHold hold;
        label.setUrl(Url("/static/files/scenes/1_1.png"));
        EXPECT_FALSE(label.hasDownloader());
        EXPECT_TRUE(Shown(&label).isNull());
    }
    ASSERT_TRUE(SettlePictureLoads());
    ASSERT_EQ(loaded.count(), 1);
    EXPECT_EQ(loaded.at(0).at(0).toString(), file);
    EXPECT_FALSE(label.hasDownloader());
    EXPECT_EQ(Shown(&label).size(), QSize(50, 40)) << "covers the box, cut to its centre";
    EXPECT_EQ(server->sim().hits("/static/files/scenes/1_1.png"), 0);
}

TEST_F(HttpPictureTest, OnlyThePictureOfTheLatestAddressIsShown)
{
    MyHttpPicQlabel label(nullptr);
    label.resize(60, 48);
    QSignalSpy loaded(&label, &MyHttpPicQlabel::signal_http_pic_loaded);
    label.setUrl(Url("/static/files/scenes/1_1.png"));
    // Not in the cache, as the worker that looked finds: fetched.
    ASSERT_TRUE(WaitUntil([&] { return label.hasDownloader(); }));
    label.setUrl(Url("/static/files/scenes/2_1.png"));
    const QString second = CacheFile("files/scenes/2_1.png");
    EXPECT_EQ(label.localPath(), second);

    // A finished download of the first address arrives late: ignored.
    const QString first = CacheFile("files/scenes/1_1.png");
    QDir().mkpath(QFileInfo(first).path());
    QImage stale(60, 48, QImage::Format_RGB32);
    stale.fill(Qt::red);
    ASSERT_TRUE(stale.save(first));
    label.Slot_http_pic_loaded(first);
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_TRUE(Shown(&label).isNull());
    EXPECT_TRUE(label.hasDownloader());

    // The second arrives from the stand-in.
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(loaded.last().at(0).toString(), second);
    EXPECT_TRUE(QFileInfo(second).isFile());
    EXPECT_TRUE(WaitUntil([&] { return !Shown(&label).isNull(); }));
    EXPECT_FALSE(label.hasDownloader()) << "released after its picture";
}

TEST_F(HttpPictureTest, AnAddressLeadingOutOfThePictureFolderFetchesNothing)
{
    MyHttpPicQlabel label(nullptr);
    QSignalSpy loaded(&label, &MyHttpPicQlabel::signal_http_pic_loaded);
    for (const QString &url : {Url("/static/../../../outside.png"), QString("http://elsewhere/../../x.png")}) {
        label.setUrl(url);
        EXPECT_TRUE(label.localPath().isEmpty()) << url.toStdString();
        EXPECT_FALSE(label.hasDownloader());
    }
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_FALSE(QFileInfo(home.path() + "/outside.png").exists());
}

} // namespace
