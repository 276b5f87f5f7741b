// The parts of the material upload form: the picture size with its ratio
// lock, the validators of the size and price fields, the conversion of sizes
// into thousandths, and the crop of the picture chooser.
#include "MaterialFormsFixture.h"
#include "support/AnsweringAsker.h"
#include "support/WaitUntil.h"

#include "app/AppPaths.h"
#include "usercenter/materials/FormUserUploadMat_V3.h"
#include "usercenter/materials/FormUserUploadMat_V3_ImageHandler.h"
#include "usercenter/materials/FormUserUploadMat_V3_Input_Lengh_Width.h"
#include "usercenter/materials/FormUserUploadMat_V3_Pic_Lengh_Width.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"
#include "widgets/kit/pictures/CutImg.h"
#include "widgets/kit/pictures/SelectUploadPic_Custom.h"
#include "widgets/kit/pictures/ShowPhotoDialog.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Sends one key press per character, so the field's validator judges each character as it comes.
// QLineEdit::setText would not do: it does not consult the validator.
void TypeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    for (const QChar c : text) {
        // The key code is 0 because the line edit inserts the event's text. sendEvent delivers at
        // once, so the event may live on the stack.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

// A person's edit of a field: the text goes in and textEdited is sent.
void Edit(QLineEdit *field, const QString &text)
{
    // setText alone emits textChanged but not textEdited, which is why the signal for a person's
    // edit is sent by hand afterwards.
    field->setText(text);
    emit field->textEdited(text);
}

// The ratio is length divided by width, here 300 / 400 = 0.75. A locked edit of the length gives
// width = length / ratio, and an edit of the width gives length = width * ratio.
TEST(PictureSize, TheLockKeepsTheRatioOfTheCrop)
{
    FormUserUploadMat_V3_Pic_Lengh_Width size(nullptr);
    size.Reset();
    EXPECT_TRUE(size.IsLocked());
    // State 2 of the button stands for locked, 1 for unlocked, as the check after the click below
    // shows.
    EXPECT_EQ(size.lockButton()->state(), 2);
    size.SetSize("300", "400");
    EXPECT_DOUBLE_EQ(size.ratio(), 0.75);

    // The steps run in order on one object. Length 150 gives 150 / 0.75 = 200; width 101 gives
    // 75.75, shown as 76. Clearing one field clears the other, yet the ratio outlives it: width 40
    // then gives 30.
    const struct
    {
        const char *what;
        bool length;  // which field the person edits
        const char *text;
        const char *expectLength, *expectWidth;
    } steps[] = {
        {"length 150", true, "150", "150", "200"},
        {"width 100", false, "100", "75", "100"},
        {"width 101 rounds halves up", false, "101", "76", "101"},
        {"length cleared", true, "", "", ""},
        {"width 40", false, "40", "30", "40"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.what);
        Edit(s.length ? size.lengthField() : size.widthField(), s.text);
        EXPECT_EQ(size.GetLength(), s.expectLength);
        EXPECT_EQ(size.GetWidth(), s.expectWidth);
    }
    EXPECT_DOUBLE_EQ(size.ratio(), 0.75) << "typing never changes the ratio";

    // Unlocked, one field leaves the other alone.
    size.Slot_mbtn_relation_clicked();
    EXPECT_FALSE(size.IsLocked());
    EXPECT_EQ(size.lockButton()->state(), 1);
    // The width is still 40 from the last locked step and has to stay so, though 999 no longer
    // fits the ratio.
    Edit(size.lengthField(), "999");
    EXPECT_EQ(size.GetWidth(), "40");
    Edit(size.widthField(), "5");
    EXPECT_EQ(size.GetLength(), "999");
    size.Slot_mbtn_relation_clicked();
    EXPECT_TRUE(size.IsLocked());

    // Reset empties the fields and also drops the ratio of the last crop back to 1.0.
    size.Reset();
    EXPECT_TRUE(size.GetLength().isEmpty());
    EXPECT_DOUBLE_EQ(size.ratio(), 1.0);
}

TEST(PictureSize, SetSizeTakesTheRatioOnlyFromTextsAboveZero)
{
    // The texts go into the fields as given even where they yield no ratio, which then stays at
    // the 1.0 set by Reset. They are compared as numbers: "05" by "10" is 0.5 just like "5" by
    // "10".
    const struct
    {
        const char *length, *width;
        double ratio;
    } cases[] = {
        {"", "400", 1.0},  {"300", "", 1.0},  {"0", "400", 1.0}, {"300", "0", 1.0},
        {"05", "10", 0.5}, {"5", "10", 0.5},  {"10", "5", 2.0},
        // "00" sorts above "0" but is no size: no division by zero.
        {"10", "00", 1.0},
    };
    FormUserUploadMat_V3_Pic_Lengh_Width size(nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.length) + " x " + c.width);
        // Clears the ratio of the case before and locks again. Without it the click below would
        // lock and unlock in turn from case to case.
        size.Reset();
        size.Slot_mbtn_relation_clicked();  // unlocked: SetSize keeps the lock as it is
        size.SetSize(c.length, c.width);
        EXPECT_DOUBLE_EQ(size.ratio(), c.ratio);
        EXPECT_FALSE(size.IsLocked());
        EXPECT_EQ(size.GetLength(), c.length);
        EXPECT_EQ(size.GetWidth(), c.width);
    }
}

TEST(SizeFields, ValidatorsLetThroughWhatTheServerReads)
{
    FormUserUploadMat_V3 form(nullptr);
    FormUserUploadMat_V3_Input_Lengh_Width *size = form.materialSize();
    FormUserUploadMat_V3_Pic_Lengh_Width *picture = form.pictureSize();
    // Three rules show here. The size and area fields take decimals: "1.234" stops after two
    // places, and in "012" the digits after the leading 0 are refused. The picture size and the
    // price take digits alone, so "3.5" becomes "35" and "8.8元" becomes "88".
    const struct
    {
        QLineEdit *field;
        const char *typed, *kept;
    } cases[] = {
        {size->lengthField(), "12", "12"},
        {size->lengthField(), "7.25", "7.25"},
        {size->lengthField(), "012", "0"},
        {size->lengthField(), "1.234", "1.23"},
        {size->lengthField(), "ab", ""},
        {size->widthField(), "0.5", "0.5"},
        {size->areaField(), "12.5", "12.5"},
        {size->areaField(), "1e5", "15"},
        {picture->lengthField(), "300", "300"},
        {picture->lengthField(), "3.5", "35"},
        {picture->widthField(), "123456789", "12345678"},
        {form.priceField(), "88", "88"},
        {form.priceField(), "8.8元", "88"},
        {form.priceField(), "-5", "5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " -> " + c.kept);
        c.field->clear();
        TypeInto(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromUtf8(c.kept));
    }
    // The length limits stand beside the validators. Eight characters for a length still leave
    // room for 99999.99, the largest value in the conversion test below.
    EXPECT_EQ(size->areaField()->maxLength(), 10);
    EXPECT_EQ(size->lengthField()->maxLength(), 8);
    EXPECT_EQ(form.priceField()->maxLength(), 15);
}

TEST(SizeFields, MillimetresGoOutAsWholeThousandths)
{
    // The value times 1000 as a plain whole number: 12345.67 becomes 12345670, with no exponent
    // and no lost last digit. Blanks around the number are ignored; an empty or unreadable text
    // gives "0".
    const struct
    {
        const char *mm, *sent;
    } cases[] = {
        {"0.5", "500"},         {"0.01", "10"},        {"", "0"},          {"12.5", "12500"},
        {"999.99", "999990"},   {"1000", "1000000"},   {"12345.67", "12345670"},
        {"99999.99", "99999990"}, {" 7.25 ", "7250"},  {"x", "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mm);
        EXPECT_EQ(FormUserUploadMat_V3::ToThousandths(QString::fromUtf8(c.mm)), c.sent);
    }
}

// Adds nothing to the shared fixture; it gives the crop tests a suite name of their own.
class CropTest : public MaterialFormTest
{
};

TEST_F(CropTest, TheFramedPartIsSavedAtFullResolutionUnderUpTmp)
{
    // Shown at half size: 804 x 600 fits the 402-pixel box at 402 x 300.
    const QString big = MakePicture("pictures/big.png", 804, 600);
    FormUserUploadMat_V3 form(nullptr);
    form.show();
    form.Slot_ReloadThisUI("FormUserUploadMat", "");
    // The path the file picker will answer with; it has to be set before the button's slot runs.
    nextPick = big;
    form.slot_qpb_choose_model_path_clicked();
    // The chooser may open after the slot has returned, so the test waits for it and does not look
    // at once.
    ASSERT_TRUE(WaitUntil([&] { return form.imageHandler()->isVisible(); }));
    ASSERT_EQ(pickerCalls.size(), 1u);
    EXPECT_EQ(pickerCalls[0].caption, "选择图片文件");
    EXPECT_EQ(pickerCalls[0].filter, "Images (*.jpg *.jpeg *.png *.bmp)");
    // The folder of the picked file is remembered as the last dialog folder.
    EXPECT_EQ(MMSCMibSingleton<AppPaths>::instance()->GetLastDialogDir(), QFileInfo(big).path());
    FormUserUploadMat_V3_ImageHandler *handler = form.imageHandler();
    ASSERT_TRUE(handler->isVisible());
    ASSERT_EQ(handler->chooser()->pictureLabel()->width(), 402);

    // The frame over the middle: 150 shown pixels from x 126 (the colours
    // change at 201), 100 high from y 50.
    CutImg *frame = handler->chooser()->veil()->findChild<CutImg *>();
    ASSERT_NE(frame, nullptr);
    // In shown pixels, half the real size. Doubled, the frame covers 300 x 200 real pixels from
    // (252, 100).
    frame->setGeometry(126, 50, 150, 100);
    QStringList paths;
    QList<QRect> rects;
    // Connected before OK, so the signal cannot slip by before someone listens.
    QObject::connect(handler, &FormUserUploadMat_V3_ImageHandler::Signal_SelectImageChanged, handler,
                     [&](QString p, QRect r) {
                         paths << p;
                         rects << r;
                     });
    handler->Slot_MbtnOkClicked();
    ASSERT_TRUE(WaitUntil([&] { return !paths.isEmpty(); }));
    ASSERT_EQ(paths.size(), 1);
    const QString path = paths[0];
    // The rectangle describes the saved crop: its size is the full-resolution one and its corner
    // is (0, 0), not the frame's place in the source.
    EXPECT_EQ(rects[0], QRect(0, 0, 300, 200));
    EXPECT_TRUE(path.startsWith(FormUserUploadMat_V3_ImageHandler::CropFolder()));
    EXPECT_TRUE(path.endsWith(".jpg"));
    EXPECT_EQ(FormUserUploadMat_V3_ImageHandler::CropFolder(),
              MMSCMibSingleton<AppPaths>::instance()->GetDataDir() + "HeadImage/upTmp/");
    EXPECT_FALSE(handler->isVisible());

    QImage crop(path);
    ASSERT_EQ(crop.size(), QSize(300, 200));
    // Full-size x 252..551: red up to 401, blue from 402.
    EXPECT_GT(qRed(crop.pixel(60, 100)), 180);
    EXPECT_GT(qBlue(crop.pixel(240, 100)), 180);

    EXPECT_EQ(form.picturePathField()->text(), path);
    // The length is the height of the crop and the width its width, so the ratio is 200 / 300.
    EXPECT_EQ(form.pictureSize()->GetLength(), "200");
    EXPECT_EQ(form.pictureSize()->GetWidth(), "300");
    EXPECT_DOUBLE_EQ(form.pictureSize()->ratio(), 200.0 / 300.0);
}

TEST_F(CropTest, CancelAndUnreadablePicturesLeaveTheFormAsItWas)
{
    FormUserUploadMat_V3 form(nullptr);
    form.show();
    form.Slot_ReloadThisUI("FormUserUploadMat", "");

    // The dialog cancelled.
    nextPick.clear();
    form.slot_qpb_choose_model_path_clicked();
    EXPECT_FALSE(form.imageHandler()->isVisible());

    // Cancel and close of the chooser.
    nextPick = picture;
    // Round 0 leaves by the cancel button, round 1 by the close button; both must leave path and
    // size empty.
    for (int way = 0; way < 2; ++way) {
        form.slot_qpb_choose_model_path_clicked();
        ASSERT_TRUE(WaitUntil([&] { return form.imageHandler()->isVisible(); }));
        if (way == 0)
            emit form.imageHandler()->cancelButton()->clicked();
        else
            emit form.imageHandler()->closeButton()->clicked();
        EXPECT_FALSE(form.imageHandler()->isVisible());
        EXPECT_TRUE(form.picturePathField()->text().isEmpty());
        EXPECT_TRUE(form.pictureSize()->GetLength().isEmpty());
    }
    // Passes when the folder is missing or empty: a chooser left without OK writes no crop.
    EXPECT_FALSE(QDir(FormUserUploadMat_V3_ImageHandler::CropFolder()).exists()
                 && !QDir(FormUserUploadMat_V3_ImageHandler::CropFolder()).isEmpty());

    // A file that is no picture: a box says so, no chooser.
    nextPick = MakeFile("pictures/not-a-picture.png", "plain text");
    // Stands ready before the slot runs, to answer the message box the form is about to raise and
    // to record its text and title.
    AnsweringAsker boxes(0);
    form.slot_qpb_choose_model_path_clicked();
    // Waiting for the box first makes the next check worth something: by then the form has reached
    // its verdict on the file.
    ASSERT_TRUE(WaitUntil([&] { return !boxes.questions().isEmpty(); }));
    EXPECT_FALSE(form.imageHandler()->isVisible());
    EXPECT_EQ(boxes.texts(), QStringList({"请选择有效的材质图片文件"}));
    EXPECT_EQ(boxes.questions().at(0).title, "提醒");
}

} // namespace
