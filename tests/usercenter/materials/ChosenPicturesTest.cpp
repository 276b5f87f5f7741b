// A picture a person chooses, through both forms that take one (the material
// upload form and a picture slot of the scene publishing form): checked
// before it is decoded, read off the GUI thread at the size it is shown
// at, a refused one told in a box and never kept for upload, and the window's
// event loop never held up for more than 50 ms meanwhile.
#include "MaterialFormsFixture.h"

#include "support/AnsweringAsker.h"
#include "support/EventLoopBusyMeter.h"
#include "support/TestFiles.h"
#include "support/TestPictures.h"
#include "support/WaitUntil.h"
#include "usercenter/materials/FormUserUploadMat_V3.h"
#include "usercenter/materials/FormUserUploadMat_V3_ImageHandler.h"
#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic_Item.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"
#include "widgets/kit/pictures/SelectUploadPic_Custom.h"

#include <QImage>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class ChosenPicturesTest : public MaterialFormTest
{
protected:
    QString Chosen(const QString &name) const { return home.path() + "/chosen/" + name; }
};

TEST_F(ChosenPicturesTest, EachIsCheckedBeforeItIsDecodedThroughBothForms)
{
    const QByteArray noisy = NoisyPng(600, 400);
    WriteBytes(Chosen("empty.png"), QByteArray());
    WriteBytes(Chosen("words.png"), "a text file named as a picture");
    WriteBytes(Chosen("cut.png"), noisy.left(noisy.size() / 2));
    ASSERT_TRUE(WriteBlankPng(Chosen("huge.png"), 20000, 10000));
    QImage wide(5001, 12, QImage::Format_RGB32);
    wide.fill(Qt::darkCyan);
    ASSERT_TRUE(wide.save(Chosen("wide.png")));
    WriteBytes(Chosen("good.png"), noisy);

    const QString materialNoPicture = "请选择有效的材质图片文件";
    const QString materialTooLarge = "您选择的图片大于5M或像素过大超过5000，请重新选择";
    const QString slotNoPicture = "所选文件不是有效的图片;";
    const QString slotTooLarge = "图片的宽和高须小于5000像素;";
    const struct
    {
        const char *what;
        QString file;
        QString materialBox; // empty: accepted
        QString slotBox;
    } rows[] = {
        {"0 bytes", Chosen("empty.png"), materialNoPicture, slotNoPicture},
        {"text", Chosen("words.png"), materialNoPicture, slotNoPicture},
        {"cut PNG", Chosen("cut.png"), materialNoPicture, slotNoPicture},
        {"20,000 x 10,000", Chosen("huge.png"), materialTooLarge, slotTooLarge},
        {"5,001 px", Chosen("wide.png"), materialTooLarge, slotTooLarge},
        {"a good one", Chosen("good.png"), QString(), QString()},
    };

    FormUserUploadMat_V3 form(nullptr);
    form.show();
    form.Slot_ReloadThisUI("FormUserUploadMat", "");
    FormUserUploadMat_V3_ImageHandler *handler = form.imageHandler();
    IntPopupModelUploadEditor_AddedPic_Item slot(nullptr);
    slot.show();
    AnsweringAsker boxes(0);
    QApplication::processEvents();

    EventLoopBusyMeter meter;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        const bool accepted = row.materialBox.isEmpty();

        // The material upload form.
        boxes.clear();
        nextPick = row.file;
        form.slot_qpb_choose_model_path_clicked();
        ASSERT_TRUE(WaitUntil([&] { return handler->isVisible() || !boxes.questions().isEmpty(); }));
        if (accepted) {
            EXPECT_TRUE(boxes.questions().isEmpty());
            EXPECT_EQ(handler->chooser()->path(), row.file);
            EXPECT_EQ(handler->chooser()->fullSize(), QSize(600, 400));
            EXPECT_EQ(handler->chooser()->pictureLabel()->size(), QSize(402, 268));
        } else {
            EXPECT_FALSE(handler->isVisible());
            EXPECT_EQ(boxes.texts(), QStringList{row.materialBox});
            EXPECT_EQ(boxes.questions().at(0).title, "提醒");
            EXPECT_NE(handler->chooser()->path(), row.file);
        }
        // Nothing reaches the form's upload until a crop is taken.
        EXPECT_TRUE(form.picturePathField()->text().isEmpty());
        handler->Slot_Close();

        // The picture slot of the scene publishing form.
        boxes.clear();
        slot.Reset();
        slot.Slot_ql_state_wait_upload_clicked();
        ASSERT_TRUE(WaitUntil([&] { return slot.State() == 1 || !boxes.questions().isEmpty(); }));
        if (accepted) {
            EXPECT_TRUE(boxes.questions().isEmpty());
            EXPECT_EQ(slot.GetPath(), row.file);
            EXPECT_EQ(slot.PictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(113, 113));
        } else {
            EXPECT_EQ(slot.State(), 0);
            EXPECT_EQ(slot.GetPath(), QString()) << "a refused picture is not kept for upload";
            EXPECT_EQ(boxes.texts(), QStringList{row.slotBox});
            EXPECT_EQ(boxes.questions().at(0).title, "温馨提示");
        }
    }
    EXPECT_LT(meter.LongestMs(), 50.0 * EventLoopBusyMeter::BuildSlowdown())
        << "the GUI thread worked that long without its event loop";
}

} // namespace
