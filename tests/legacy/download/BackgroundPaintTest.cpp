// What the download tiles, the drop-down chooser and the front-level overlay
// really paint: each widget is rendered offscreen and its pixels compared with
// the sheet picture or colour it is meant to show over its parent (a
// background brush that never reaches the widget leaves the plain parent, or
// the style's grey, instead).
#include "legacy/download/FrontLevelWidgetsContainer.h"
#include "legacy/download/PopupDetailAndDownload.h"
#include "legacy/download/UiDownloadItem.h"
#include "legacy/widgets/MyUiDropChooser.h"
#include "legacy/widgets/MyUiDropChooserListMenu.h"
#include "shell/UiDriverManager.h"

#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

QImage Render(QWidget *widget)
{
    widget->ensurePolished();
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A plain parent of one colour, as the popup (white) or a bar is: the
// pictures are partly translucent and show over what is under them.
class Host : public QWidget
{
public:
    explicit Host(const QColor &colour)
    {
        resize(200, 120);
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, colour);
        setPalette(palette);
    }
    // What the child shows, rendered in its parent.
    QImage Shown(QWidget *child)
    {
        return Render(this).copy(child->geometry());
    }
};

QImage Picture(const QString &path)
{
    QImage picture(path);
    EXPECT_FALSE(picture.isNull()) << path.toStdString();
    return picture.convertToFormat(QImage::Format_ARGB32);
}

// The picture's pixel as it shows over `under` (pictures may be translucent).
QRgb Over(QRgb picture, QRgb under)
{
    const int a = qAlpha(picture);
    auto mix = [a](int top, int bottom) { return (top * a + bottom * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(picture), qRed(under)), mix(qGreen(picture), qGreen(under)),
                mix(qBlue(picture), qBlue(under)));
}

bool NearPixel(QRgb a, QRgb b, int tolerance = 2)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance
           && qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels of `area` that differ from the picture shown over `under`; the
// picture must not be plain `under` there, or the comparison proves nothing.
int DifferentOwnPixels(const QImage &shown, const QImage &picture, const QRect &area, QRgb under)
{
    int different = 0, ownPixels = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb expected = Over(picture.pixel(x, y), under);
            ownPixels += !NearPixel(expected, under);
            different += !NearPixel(shown.pixel(x, y), expected);
        }
    }
    EXPECT_GT(ownPixels, area.width() * area.height() / 10) << "the picture is nearly plain here";
    return different;
}

QMap<int, TagItemDataModel> NumberedEntries(int n)
{
    QMap<int, TagItemDataModel> entries;
    for (int i = 0; i < n; ++i) {
        TagItemDataModel entry;
        entry.Set_Id(i - 1);
        entry.Set_Name(QString("e%1").arg(i));
        entries.insert(i, entry);
    }
    return entries;
}

TEST(BackgroundPaint, EachTileShowsTheSheetOfItsKindAndState)
{
    const QRgb white = qRgb(255, 255, 255);
    const struct
    {
        int type;
        bool loaded;
        const char *sheet;
    } cases[] = {
        {1, false, ":/images/voq/download_item/bg_skp_file.png"},
        {1, true, ":/images/voq/download_item/bg_skp_file_downloaded.png"},
        {2, false, ":/images/voq/download_item/bg_max_file.png"},
        {2, true, ":/images/voq/download_item/bg_max_file_downloaded.png"},
        {3, false, ":/images/voq/download_item/bg_ue4_file.png"},
        {3, true, ":/images/voq/download_item/bg_ue4_file_downloaded.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.loaded ? " downloaded" : ""));
        Host popup(white);
        auto *tile = new UiDownloadItem(&popup, c.type);
        tile->move(20, 10);
        ShowItemDataModel item;
        item.Set_Id(8009);
        item.Set_SkpLoaded(c.loaded);
        item.Set_MaxLoaded(c.loaded);
        item.Set_Ue4Loaded(c.loaded);
        tile->SetData(8009, item);
        const QImage shown = popup.Shown(tile);
        ASSERT_EQ(shown.size(), QSize(80, 80));
        // Below the button bar (y 3..34) nothing but the sheet is drawn.
        EXPECT_EQ(DifferentOwnPixels(shown, Picture(c.sheet), QRect(0, 36, 80, 44), white), 0);
    }
}

TEST(BackgroundPaint, TheDropChooserShowsItsPictureAndItsHoverPicture)
{
    const QRgb bar = qRgb(240, 242, 245);
    Host host(bar);
    auto *chooser = new MyUiDropChooser(&host, 301, NumberedEntries(3), QString::fromUtf8("模型类型"));
    chooser->move(30, 10);
    // Left of the title (10 px) and right of it (the arrow): the picture alone.
    const QRect margins[] = {QRect(0, 0, 10, 20), QRect(70, 0, 16, 20)};
    const QImage still = Picture(":/images/voq/main/btn_drop_chooser.png");
    const QImage hover = Picture(":/images/voq/main/btn_drop_chooser_hover.png");

    QImage shown = host.Shown(chooser);
    for (const QRect &area : margins)
        EXPECT_EQ(DifferentOwnPixels(shown, still, area, bar), 0) << "at rest, x " << area.x();

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(chooser, &enter);
    shown = host.Shown(chooser);
    for (const QRect &area : margins)
        EXPECT_EQ(DifferentOwnPixels(shown, hover, area, bar), 0) << "hovered, x " << area.x();

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(chooser, &leave);
    shown = host.Shown(chooser);
    for (const QRect &area : margins)
        EXPECT_EQ(DifferentOwnPixels(shown, still, area, bar), 0) << "left, x " << area.x();
}

TEST(BackgroundPaint, TheDropListHasItsBlueFrameAndWhitePanel)
{
    MyUiDropChooserListMenu list(301, nullptr, NumberedEntries(3));
    const QImage shown = Render(&list);
    ASSERT_EQ(shown.size(), QSize(106, 106));
    const struct
    {
        QPoint at;
        QRgb colour;
    } cases[] = {
        {{1, 53}, qRgb(92, 180, 217)},
        {{104, 53}, qRgb(92, 180, 217)},
        {{53, 1}, qRgb(92, 180, 217)},
        {{8, 8}, qRgb(255, 255, 255)},
        {{97, 97}, qRgb(255, 255, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_TRUE(NearPixel(shown.pixel(c.at), c.colour)) << std::hex << shown.pixel(c.at);
    }
}

TEST(BackgroundPaint, TheOverlayDarkensWhatIsUnderItAndThePopupIsWhite)
{
    QWidget window;
    window.resize(760, 520);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(240, 242, 245));
    window.setPalette(palette);
    auto *layer = new FrontLevelWidgetsContainer(&window);
    layer->setGeometry(window.rect());
    window.show();
    layer->show();
    const QImage shown = Render(&window);
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->RegisterUi(nullptr, UiDriverManager::UiFrontLevelContainer);
    hub->RegisterUi(nullptr, UiDriverManager::UiDetailPopup);

    // The layer is rgb(3,3,3) at alpha 150 over the window.
    const QRgb dark = Over(qRgba(3, 3, 3, 150), qRgb(240, 242, 245));
    for (const QPoint &at : {QPoint(5, 5), QPoint(755, 515), QPoint(15, 260), QPoint(380, 10)}) {
        SCOPED_TRACE(testing::Message() << at.x() << "," << at.y());
        EXPECT_TRUE(NearPixel(shown.pixel(at), dark, 3)) << std::hex << shown.pixel(at);
    }
    const QRect popup = layer->Popup()->geometry();
    ASSERT_TRUE(window.rect().contains(popup));
    EXPECT_TRUE(NearPixel(shown.pixel(popup.topLeft() + QPoint(3, popup.height() - 3)), qRgb(255, 255, 255)))
        << std::hex << shown.pixel(popup.topLeft() + QPoint(3, popup.height() - 3));
}

} // namespace
