// The added-pictures strip: the picture text the publishing form reads, the
// 5 MiB limit of a chosen file, removing and resetting, and filling from a
// list of paths.
#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic.h"
#include "usercenter/projects/forms/IntPopupModelUploadEditor_AddedPic_Item.h"

#include "data/transfers/TransferTestSupport.h"
#include "support/AnsweringAsker.h"
#include "support/DataDirTest.h"
#include "support/PictureLoads.h"
#include "support/WaitUntil.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>

#include <functional>

namespace {

class AddedPicStripTest : public DataDirTest
{
protected:
    void TearDown() override
    {
        MessageAsker::SetFilePicker(nullptr);
        DataDirTest::TearDown();
    }
    // A real picture file.
    QString Picture(const QString &name)
    {
        QImage image(60, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        const QString path = home.path() + "/" + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The picker chooses this path (empty: the dialog is closed).
    void Choose(const QString &path)
    {
        MessageAsker::SetFilePicker([path](const QString &, const QString &, const QString &) { return path; });
    }
    // Chooses a picture into the slot and waits until the slot holds it (the
    // picture is checked and read off the GUI thread).
    void PickInto(IntPopupModelUploadEditor_AddedPic_Item *slot, const QString &path)
    {
        Choose(path);
        slot->Slot_ql_state_wait_upload_clicked();
        EXPECT_TRUE(WaitUntil([&] { return slot->State() == 1 && slot->GetPath() == path; }));
    }
};

TEST_F(AddedPicStripTest, ThePictureTextJoinsTheThreeSlots)
{
    IntPopupModelUploadEditor_AddedPic strip(nullptr);
    EXPECT_EQ(strip.size(), QSize(380, 186));
    const QString a = Picture("a.png");
    const struct
    {
        const char *label;
        std::function<void()> act;
        QString text;
    } cases[] = {
        {"nothing chosen", [] {}, "||"},
        {"one picture in the middle slot", [&] { PickInto(strip.Slot(1), a); }, "|" + a + "|"},
        {"the dialog closed", [&] { Choose(""); strip.Slot(2)->Slot_ql_state_wait_upload_clicked(); }, "|" + a + "|"},
        {"the middle picture removed", [&] { strip.Slot(1)->Slot_mbtn_delete_pic_clicked(); }, "|del|"},
        {"reset", [&] { strip.ClearPictures(); }, "||"},
        {"the first slot's picture removed",
         [&] {
             PickInto(strip.Slot(0), a);
             strip.Slot(0)->Slot_mbtn_delete_pic_clicked();
         },
         "del||"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        c.act();
        EXPECT_EQ(strip.GetPicturePaths(), c.text);
    }
}

TEST_F(AddedPicStripTest, AFileAboveFiveMebibytesIsRefused)
{
    const struct
    {
        qint64 size;
        bool taken;
    } cases[] = {{5242880, true}, {5242881, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        // A real picture, padded with bytes its reader never reaches.
        const QString path = Picture(QString("big_%1.png").arg(c.size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_TRUE(file.write(QByteArray(int(c.size - file.size()), '\0')) > 0);
        file.close();
        ASSERT_EQ(QFileInfo(path).size(), c.size);
        AnsweringAsker asker(0);
        Choose(path);
        IntPopupModelUploadEditor_AddedPic_Item slot(nullptr);
        slot.Slot_ql_state_wait_upload_clicked();
        ASSERT_TRUE(WaitUntil([&] { return slot.State() == 1 || !asker.texts().isEmpty(); }));
        EXPECT_EQ(slot.GetPath(), c.taken ? path : QString());
        EXPECT_EQ(slot.State(), c.taken ? 1 : 0);
        EXPECT_EQ(asker.texts(), c.taken ? QStringList() : QStringList{"图片不能大于5M;"});
        if (!c.taken) {
            EXPECT_EQ(asker.questions().at(0).title, "温馨提示");
        }
    }
}

TEST_F(AddedPicStripTest, TheRemoveButtonShowsOnHoverOnlyOverAPicture)
{
    IntPopupModelUploadEditor_AddedPic_Item slot(nullptr);
    slot.show();
    QEvent enter(QEvent::Enter);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&slot, &enter);
    EXPECT_FALSE(slot.DeleteButton()->isVisible());
    EXPECT_TRUE(slot.UploadLabel()->isVisible());
    slot.SetPicture(Picture("b.png"));
    EXPECT_FALSE(slot.UploadLabel()->isVisible());
    EXPECT_TRUE(slot.PictureLabel()->isVisible());
    // Read off the GUI thread: it comes.
    EXPECT_TRUE(WaitUntil([&] { return !slot.PictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }));
    QCoreApplication::sendEvent(&slot, &enter);
    EXPECT_TRUE(slot.DeleteButton()->isVisible());
    QCoreApplication::sendEvent(&slot, &leave);
    EXPECT_FALSE(slot.DeleteButton()->isVisible());
    slot.Slot_mbtn_delete_pic_clicked();
    EXPECT_EQ(slot.GetPath(), "del");
    EXPECT_TRUE(slot.UploadLabel()->isVisible());
}

// A saved plan's picture file is read and decoded on the job pool, never on
// the GUI thread: the slot holds the path at once and shows the picture when
// the worker's answer comes back.
TEST_F(AddedPicStripTest, ASavedPlansPictureIsReadOffTheGuiThread)
{
    const QString path = Picture("plan.png");
    IntPopupModelUploadEditor_AddedPic strip(nullptr);
    QLabel *shown = strip.Slot(0)->PictureLabel();
    {
        transfertest::PoolHold hold;
        ASSERT_TRUE(hold.Holding());
        strip.SetLocalPictures({path});
        EXPECT_EQ(strip.GetPicturePaths(), path + "||");
        EXPECT_EQ(strip.Slot(0)->State(), 1);
        EXPECT_TRUE(shown->pixmap(Qt::ReturnByValue).isNull()) << "the picture was read on the GUI thread";
    }
    EXPECT_TRUE(WaitUntil([&] {
        const QImage picture = shown->pixmap(Qt::ReturnByValue).toImage();
        return picture.size() == shown->size() && picture.pixelColor(56, 56) == QColor(Qt::red);
    }));
    // Emptied before its picture came: a later answer leaves the slot empty.
    strip.ClearPictures();
    {
        transfertest::PoolHold hold;
        ASSERT_TRUE(hold.Holding());
        strip.SetLocalPictures({path});
        strip.Slot(0)->Reset();
    }
    ASSERT_TRUE(SettlePictureLoads());
    EXPECT_TRUE(shown->pixmap(Qt::ReturnByValue).isNull());
}

TEST_F(AddedPicStripTest, LocalPicturesFillTheSlotsFromTheFirst)
{
    const QStringList four = {Picture("1.png"), Picture("2.png"), Picture("3.png"), Picture("4.png")};
    IntPopupModelUploadEditor_AddedPic strip(nullptr);
    strip.SetLocalPictures(four);
    EXPECT_EQ(strip.GetPicturePaths(), four.mid(0, 3).join('|'));
    strip.ClearPictures();
    strip.SetLocalPictures({four.at(3)});
    EXPECT_EQ(strip.GetPicturePaths(), four.at(3) + "||");
    EXPECT_EQ(strip.Slot(0)->State(), 1);
    EXPECT_EQ(strip.Slot(1)->State(), 0);
}

} // namespace
