#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "support/AnsweringAsker.h"
#include "support/DataDirTest.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"
#include "support/WaitUntil.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/pictures/CustomAvatar.h"
#include "widgets/kit/pictures/CutImg.h"
#include "widgets/kit/pictures/PicturePicker.h"
#include "widgets/kit/pictures/PreviewWidget.h"
#include "widgets/kit/pictures/SelectAvatarWidget.h"
#include "widgets/kit/pictures/SelectUploadPicWidget.h"
#include "widgets/kit/pictures/SelectUploadPic_Custom.h"
#include "widgets/kit/pictures/SelectUploadPic_PreviewWidget.h"
#include "widgets/kit/pictures/ShowPhotoDialog.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

void VoqInitResources();

namespace {

void MouseAt(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, QPointF(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Hovers at `from` (which latches the edges there), presses, drags to `to`
// and releases, all in the frame's own coordinates at the time of each event.
void DragFrame(CutImg *frame, QPoint from, QPoint to)
{
    MouseAt(frame, QEvent::MouseMove, from, Qt::NoButton);
    MouseAt(frame, QEvent::MouseButtonPress, from, Qt::LeftButton);
    MouseAt(frame, QEvent::MouseMove, to, Qt::LeftButton);
    MouseAt(frame, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// A picture file of the given sides, padded with zero bytes to `bytes` when
// that is larger than the encoded file (readers stop at the picture's end).
QString PictureFile(const QString &path, int w, int h, qint64 bytes = 0, QColor colour = Qt::darkCyan)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    if (!image.save(path, "PNG"))
        return QString();
    QFile file(path);
    if (bytes > 0) {
        if (!file.open(QIODevice::Append) || file.size() > bytes)
            return QString();
        file.write(QByteArray(int(bytes - file.size()), '\0'));
    }
    return path;
}

} // namespace

// ---- crop frame --------------------------------------------------------------

struct CropCase
{
    const char *name;
    bool square;
    QRect start;
    QPoint from, to;   // frame coordinates
    QRect expected;
};

class CropFrameTable : public ::testing::TestWithParam<CropCase>
{
};

TEST_P(CropFrameTable, DragsAsTheUserWould)
{
    const CropCase &c = GetParam();
    QWidget area;
    area.resize(400, 400);
    CutImg frame(&area);
    frame.setSquare(c.square);
    frame.setGeometry(c.start);
    DragFrame(&frame, c.from, c.to);
    EXPECT_EQ(frame.geometry(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    CutImg, CropFrameTable,
    ::testing::Values(
        // Square: the right edge +20 widens by 20 and grows 10 up and 10 down.
        CropCase{"right edge +20", true, {100, 100, 100, 100}, {99, 50}, {119, 50}, {100, 90, 120, 120}},
        CropCase{"left edge -20", true, {100, 100, 100, 100}, {0, 50}, {-20, 50}, {80, 90, 120, 120}},
        CropCase{"odd growth goes down", true, {100, 100, 100, 100}, {50, 99}, {50, 110}, {95, 100, 111, 111}},
        CropCase{"free right edge", false, {100, 100, 100, 100}, {99, 50}, {119, 50}, {100, 100, 120, 100}},
        CropCase{"top-left corner outward", true, {100, 100, 100, 100}, {1, 1}, {-9, -14}, {90, 90, 110, 110}},
        CropCase{"right-bottom corner", false, {100, 100, 100, 100}, {99, 99}, {129, 109}, {100, 100, 110, 110}},
        CropCase{"corner against its direction", true, {100, 100, 100, 100}, {1, 1}, {11, -9}, {100, 100, 100, 100}},
        CropCase{"right-top corner against", false, {100, 100, 100, 100}, {99, 1}, {109, 11}, {100, 100, 100, 100}},
        CropCase{"15 wide passes", false, {100, 100, 100, 100}, {99, 50}, {14, 50}, {100, 100, 15, 100}},
        CropCase{"14 wide refused", false, {100, 100, 100, 100}, {99, 50}, {13, 50}, {100, 100, 100, 100}},
        CropCase{"14 wide square refused", true, {100, 100, 100, 100}, {0, 50}, {86, 50}, {100, 100, 100, 100}},
        // A free frame squeezed flat is refused as well.
        CropCase{"14 high free refused", false, {100, 100, 100, 100}, {50, 99}, {50, 13}, {100, 100, 100, 100}},
        CropCase{"15 high free passes", false, {100, 100, 100, 100}, {50, 99}, {50, 14}, {100, 100, 100, 15}},
        CropCase{"resize past the picture not applied", true, {300, 100, 90, 90}, {89, 45}, {120, 45}, {300, 100, 90, 90}},
        CropCase{"move stops at the right edge", true, {300, 100, 90, 90}, {45, 45}, {100, 45}, {310, 100, 90, 90}},
        CropCase{"move stops at the top", true, {100, 20, 90, 90}, {45, 45}, {45, 0}, {100, 0, 90, 90}},
        CropCase{"move inside", true, {100, 100, 90, 90}, {45, 45}, {65, 35}, {120, 90, 90, 90}}),
    [](const ::testing::TestParamInfo<CropCase> &info) {
        std::string name = info.param.name;
        for (char &ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST(CutImg, HoverPicksTheEdgesAndTheCursor)
{
    QWidget area;
    area.resize(400, 400);
    CutImg frame(&area);
    frame.setGeometry(100, 100, 100, 100);
    struct Row { QPoint at; Qt::CursorShape cursor; bool left, right, top, bottom; };
    const Row rows[] = {
        {{1, 1}, Qt::SizeFDiagCursor, true, false, true, false},
        {{98, 98}, Qt::SizeFDiagCursor, false, true, false, true},
        {{98, 2}, Qt::SizeBDiagCursor, false, true, true, false},
        {{3, 50}, Qt::SizeHorCursor, true, false, false, false},
        {{50, 95}, Qt::SizeVerCursor, false, false, false, true},
        {{50, 50}, Qt::SizeAllCursor, false, false, false, false},
    };
    for (const Row &r : rows) {
        MouseAt(&frame, QEvent::MouseMove, r.at, Qt::NoButton);
        EXPECT_EQ(frame.cursor().shape(), r.cursor) << r.at.x() << "," << r.at.y();
        EXPECT_EQ(frame.leftEdge(), r.left);
        EXPECT_EQ(frame.rightEdge(), r.right);
        EXPECT_EQ(frame.topEdge(), r.top);
        EXPECT_EQ(frame.bottomEdge(), r.bottom);
    }
}

TEST(ShowPhotoDialog, KeepsTheFramedPartWhenTheAreaChanges)
{
    QWidget label;
    label.resize(400, 400);
    ShowPhotoDialog veil(&label);
    veil.setAreaSize(400, 400);
    veil.resetCutter();
    EXPECT_EQ(veil.cutRect(), QRect(5, 5, 390, 390));
    veil.cutter()->setGeometry(100, 40, 200, 200);
    veil.onMouseReleased();
    veil.setAreaSize(200, 200);
    EXPECT_EQ(veil.cutRect(), QRect(50, 20, 100, 100));

    veil.setSquare(false);
    veil.setAreaSize(300, 120);
    EXPECT_EQ(veil.cutRect(), QRect(0, 0, 300, 120)) << "a free frame covers the picture";
}

// ---- avatar chooser ------------------------------------------------------------

class AvatarChooserTest : public DataDirTest
{
protected:
    void SetUp() override
    {
        DataDirTest::SetUp();
        VoqInitResources();
        previousPicker = MessageAsker::SetFilePicker([this](const QString &, const QString &folder, const QString &) {
            dialogFolders << folder;
            return nextFile;
        });
    }
    void TearDown() override
    {
        MessageAsker::SetFilePicker(previousPicker);
        DataDirTest::TearDown();
    }

    MessageAsker::FilePicker previousPicker;
    QString nextFile;
    QStringList dialogFolders;
};

TEST_F(AvatarChooserTest, PlaceholderLandsAtItsSizeWithTheFirstFrame)
{
    SelectAvatarWidget form(nullptr);
    form.show();
    QApplication::processEvents();
    CustomAvatar *chooser = form.chooser();
    EXPECT_EQ(chooser->size(), QSize(700, 508));
    EXPECT_EQ(chooser->pictureRect(), QRect(10, 30, 400, 400));
    EXPECT_EQ(chooser->pictureLabel()->geometry(), QRect(10, 30, 400, 400));
    EXPECT_EQ(chooser->veil()->cutRect(), QRect(5, 5, 390, 390));
    EXPECT_EQ(chooser->crop().size(), QSize(390, 390));
    EXPECT_EQ(chooser->croppedThumbnail().size(), QSize(140, 140));
}

TEST_F(AvatarChooserTest, PictureRectFitsIntoTheBox)
{
    SelectAvatarWidget form(nullptr);
    form.show();
    QApplication::processEvents();
    struct Row { QSize picture; QRect expected; };
    const Row rows[] = {
        {{1000, 500}, {10, 30, 560, 280}},
        {{500, 1000}, {10, 30, 231, 462}},
        {{300, 200}, {10, 30, 300, 200}},
        {{560, 100}, {10, 30, 560, 100}},
    };
    for (const Row &r : rows) {
        nextFile = PictureFile(home.path() + QString("/p%1x%2.png").arg(r.picture.width()).arg(r.picture.height()),
                               r.picture.width(), r.picture.height());
        form.chooser()->onClickNativePicBtn();
        ASSERT_TRUE(WaitUntil([&] { return form.chooser()->path() == nextFile; }));
        EXPECT_EQ(form.chooser()->pictureRect(), r.expected) << r.picture.width() << "x" << r.picture.height();
        EXPECT_EQ(form.chooser()->pictureLabel()->geometry(), r.expected);
    }
}

TEST_F(AvatarChooserTest, CircleCutIsClearOutsideTheCircle)
{
    QPixmap red(100, 60);
    red.fill(Qt::red);
    QPixmap out;
    PreviewWidget::circleCut(red, out, QSize(80, 80));
    ASSERT_EQ(out.size(), QSize(80, 80));
    const QImage image = out.toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(image.pixel(79, 79)), 0);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    EXPECT_EQ(QColor(image.pixel(40, 40)), QColor(Qt::red));
    EXPECT_EQ(QColor(image.pixel(40, 3)), QColor(Qt::red)) << "the circle reaches the edge's middle";
}

// The preview paints its captions: assistive tools read them as the names of
// the preview and of its two circles.
TEST_F(AvatarChooserTest, ThePaintedCaptionsAreTheAccessibleNames)
{
    PreviewWidget preview(nullptr);
    const struct {
        QWidget *widget;
        QString name;
    } cases[] = {{&preview, QString::fromUtf8("预览")},
                 {preview.smallButton(), "46 * 46"},
                 {preview.largeButton(), "80 * 80"}};
    for (const auto &c : cases) {
        QAccessibleInterface *read = QAccessible::queryAccessibleInterface(c.widget);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->text(QAccessible::Name), c.name);
    }
}

TEST_F(AvatarChooserTest, SizeLimits)
{
    struct Row { int w, h; qint64 bytes; int verdict; };
    const Row rows[] = {
        {4999, 10, 5242879, 1},
        {4999, 10, 5242880, 0},
        {10, 4999, 0, 1},
        {10, 5000, 0, 0},
        {5000, 10, 0, 0},
    };
    int n = 0;
    for (const Row &r : rows) {
        const QString path = PictureFile(home.path() + QString("/limit%1.png").arg(n++), r.w, r.h, r.bytes);
        ASSERT_FALSE(path.isEmpty());
        if (r.bytes) {
            ASSERT_EQ(QFile(path).size(), r.bytes);
        }
        EXPECT_EQ(PicturePicker::Check(path).verdict, r.verdict) << r.w << "x" << r.h << " " << r.bytes;
    }
    QFile text(home.path() + "/not-a-picture.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain words");
    text.close();
    EXPECT_EQ(PicturePicker::Check(text.fileName()).verdict, -1);
}

// What the one check of a chosen picture looks at, in order: the bytes, the
// sides in the header, then whether it decodes, read at the size it is shown at
// (twice its box).
TEST_F(AvatarChooserTest, CheckLooksBeforeItDecodesAndReadsAtTheShownSize)
{
    const QString dir = home.path() + "/chosen/";
    QDir().mkpath(dir);
    const QByteArray noisy = NoisyPng(600, 400);
    WriteBytes(dir + "empty.png", QByteArray());
    WriteBytes(dir + "words.png", "plain words, no picture");
    WriteBytes(dir + "cut.png", noisy.left(noisy.size() / 2));
    ASSERT_TRUE(WriteBlankPng(dir + "huge.png", 20000, 10000));
    ASSERT_LT(QFileInfo(dir + "huge.png").size(), 1024 * 1024) << "hundreds of megapixels in a small file";
    ASSERT_FALSE(PictureFile(dir + "wide.png", 5001, 10).isEmpty());
    ASSERT_FALSE(PictureFile(dir + "heavy.png", 40, 40, PicturePicker::MaxBytes).isEmpty());
    WriteBytes(dir + "good.png", noisy);

    using P = PicturePicker;
    const P::Reading whole;
    const P::Reading shown(QSize(402, 394));
    const P::Reading square(QSize(113, 113), Qt::KeepAspectRatioByExpanding);
    const struct
    {
        const char *file;
        P::Reading reading;
        P::Verdict verdict;
        QSize size;  // from the header
        QSize read;  // the decoded picture (none refused)
        bool tooManyBytes;
    } rows[] = {
        {"empty.png", shown, P::NotAPicture, QSize(), QSize(), false},
        {"words.png", shown, P::NotAPicture, QSize(), QSize(), false},
        {"cut.png", shown, P::NotAPicture, QSize(600, 400), QSize(), false},
        {"huge.png", shown, P::TooLarge, QSize(20000, 10000), QSize(), false},
        {"wide.png", shown, P::TooLarge, QSize(5001, 10), QSize(), false},
        {"heavy.png", shown, P::TooLarge, QSize(), QSize(), true},
        // Read at twice the box, for a high-density screen; never enlarged.
        {"good.png", shown, P::Accepted, QSize(600, 400), QSize(600, 400), false},
        {"good.png", square, P::Accepted, QSize(600, 400), QSize(339, 226), false},
        {"good.png", whole, P::Accepted, QSize(600, 400), QSize(600, 400), false},
        {"missing.png", shown, P::NotAPicture, QSize(), QSize(), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        const P::Checked checked = P::Check(dir + row.file, row.reading);
        EXPECT_EQ(checked.verdict, row.verdict) << checked.why.toStdString();
        EXPECT_EQ(checked.size, row.size);
        EXPECT_EQ(checked.picture.isNull() ? QSize() : checked.picture.size(), row.read);
        EXPECT_EQ(checked.tooManyBytes(P::Limits()), row.tooManyBytes);
        EXPECT_EQ(checked.accepted(), checked.why.isEmpty());
    }
    // The slot's own limit takes a file of exactly 5 MiB.
    EXPECT_EQ(P::Check(dir + "heavy.png", shown, P::Limits(5242880)).verdict, P::Accepted);
}

TEST_F(AvatarChooserTest, RefusedOrUnreadableFileChangesOnlyTheRememberedFolder)
{
    AnsweringAsker boxes(0);
    SelectAvatarWidget form(nullptr);
    form.show();
    QApplication::processEvents();
    CustomAvatar *chooser = form.chooser();
    QDir(home.path()).mkpath("a");
    QDir(home.path()).mkpath("b");
    nextFile = PictureFile(home.path() + "/a/ok.png", 600, 300, 0, Qt::green);
    chooser->onClickNativePicBtn();
    ASSERT_TRUE(WaitUntil([&] { return chooser->path() == nextFile; }));
    chooser->veil()->cutter()->setGeometry(20, 20, 100, 100);
    chooser->onMouseRelease();
    const QRect frame = chooser->veil()->cutRect();
    const QImage crop = chooser->crop().toImage();
    EXPECT_EQ(MMSCMibSingleton<AppPaths>::instance()->GetLastDialogDir(), home.path() + "/a");
    EXPECT_TRUE(boxes.questions().isEmpty());

    nextFile = PictureFile(home.path() + "/b/big.png", 5000, 20);
    chooser->onClickNativePicBtn();
    ASSERT_TRUE(WaitUntil([&] { return !boxes.questions().isEmpty(); }));
    ASSERT_EQ(boxes.questions().size(), 1);
    EXPECT_EQ(boxes.questions().at(0).title, QString::fromUtf8("提醒"));
    EXPECT_EQ(boxes.questions().at(0).text, QString::fromUtf8("您选择的图片大于5M或像素过大超过5000，请重新选择"));
    EXPECT_EQ(chooser->path(), home.path() + "/a/ok.png");
    EXPECT_EQ(chooser->veil()->cutRect(), frame);
    EXPECT_EQ(chooser->crop().toImage(), crop);
    EXPECT_EQ(MMSCMibSingleton<AppPaths>::instance()->GetLastDialogDir(), home.path() + "/b");
    EXPECT_EQ(dialogFolders.last(), home.path() + "/a") << "the dialog opened where the last one was";

    QFile junk(home.path() + "/a/junk.jpg");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture here");
    junk.close();
    nextFile = junk.fileName();
    chooser->onClickNativePicBtn();
    // A file that is no picture is told too.
    ASSERT_TRUE(WaitUntil([&] { return boxes.questions().size() == 2; }));
    EXPECT_EQ(boxes.questions().at(1).title, QString::fromUtf8("提醒"));
    EXPECT_EQ(boxes.questions().at(1).text, QString::fromUtf8("您选择的文件不是有效的图片，请重新选择"));
    EXPECT_EQ(chooser->path(), home.path() + "/a/ok.png");
    EXPECT_EQ(chooser->veil()->cutRect(), frame);
    EXPECT_EQ(MMSCMibSingleton<AppPaths>::instance()->GetLastDialogDir(), home.path() + "/a");

    nextFile.clear();
    chooser->onClickNativePicBtn();
    EXPECT_EQ(chooser->path(), home.path() + "/a/ok.png");
}

// ---- upload chooser --------------------------------------------------------------

TEST_F(AvatarChooserTest, UploadChooserSavesTheFramedPartAtFullSize)
{
    SelectUploadPicWidget host(nullptr);
    host.show();
    QApplication::processEvents();
    const QString big = PictureFile(home.path() + "/wide.png", 4000, 2000);
    host.Slot_ReloadThisUI("any", big);
    SelectUploadPic_Custom *chooser = host.chooser();
    ASSERT_TRUE(WaitUntil([&] { return chooser->path() == big; }));
    ASSERT_EQ(chooser->pictureLabel()->size(), QSize(402, 201));
    EXPECT_EQ(chooser->veil()->cutRect(), QRect(0, 0, 402, 201)) << "a free frame starts over all of it";

    chooser->veil()->cutter()->setGeometry(40, 20, 100, 50);
    const QString out = home.path() + "/crop.png";
    QFile::copy(big, out);  // saveCrop replaces what is there
    ASSERT_TRUE(chooser->saveCrop(out));
    const QSize saved = QImageReader(out).size();
    EXPECT_EQ(saved, QSize(100 * 4000 / 402, 50 * 4000 / 402));
    EXPECT_EQ(chooser->GetCropRect(), QRect(QPoint(0, 0), saved));
    EXPECT_NEAR(double(saved.width()) / 100, 10.0, 0.1);
}

TEST_F(AvatarChooserTest, UploadPreviewTilesTheCropThreeByThree)
{
    QImage two(10, 10, QImage::Format_RGB32);
    two.fill(Qt::red);
    QPainter(&two).fillRect(5, 0, 5, 10, Qt::blue);
    const QImage tiled = SelectUploadPic_PreviewWidget::showTiled(QPixmap::fromImage(two), QSize(30, 30)).toImage();
    ASSERT_EQ(tiled.size(), QSize(30, 30));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(QColor(tiled.pixel(10 * i + 2, 15)), QColor(Qt::red)) << i;
        EXPECT_EQ(QColor(tiled.pixel(10 * i + 7, 25)), QColor(Qt::blue)) << i;
    }

    SelectUploadPicWidget host(nullptr);
    host.show();
    QApplication::processEvents();
    const QString p = PictureFile(home.path() + "/p.png", 804, 394);
    host.Slot_ReloadThisUI("", p);
    SelectUploadPic_Custom *chooser = host.chooser();
    ASSERT_TRUE(WaitUntil([&] { return chooser->path() == p; }));
    chooser->veil()->cutter()->setGeometry(0, 0, 100, 50);
    chooser->onMouseRelease();
    EXPECT_EQ(chooser->crop().size(), QSize(100, 50));
    const QPixmap preview = chooser->preview()->previewLabel()->pixmap(Qt::ReturnByValue);
    EXPECT_EQ(preview.size(), QSize(315, 157));
}
