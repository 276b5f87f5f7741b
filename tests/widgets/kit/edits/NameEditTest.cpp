// The inline name editor: which names are sent as (old, new) and how the
// editor looks afterwards, editing twice, cancel then edit again, and the busy
// indicator's frames turned by timer events sent straight to the editor.
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/C_Name_Edit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

// Stays at global scope so that it refers to the program's function and not to a new one local to
// this file's unnamed namespace.
void VoqInitResources();

namespace {

// Cuts frame n, counted from 1, out of a strip of five equally wide frames: frame 3 starts at 2 *
// w. QImage comparison treats different formats as unequal, so the frame is brought to ARGB32
// whatever format the PNG loads in.
QImage BusyFrame(int n)
{
    const QImage strip(":/images/sys_circle.png");
    const int w = strip.width() / 5;
    return strip.copy((n - 1) * w, 0, w, strip.height()).convertToFormat(QImage::Format_ARGB32);
}

// Builds the tick with the timer id the editor holds at this moment, so it must be called while
// the indicator runs. sendEvent returns only after delivery, which lets the caller check the new
// frame at once, without waiting for real time.
void TickBusy(C_Name_Edit &edit)
{
    QTimerEvent tick(edit.busyTimerId());
    QApplication::sendEvent(&edit, &tick);
}

// Saving ends the editing in every case; only whether the name is sent differs. An empty name, an
// unchanged one and one of 201 characters are dropped and the old name stays.
TEST(NameEditor, SendsChangedNamesUpToTwoHundredCharacters)
{
    VoqInitResources();
    struct Case {
        QString typed;
        bool sent;
    };
    const QString old = QString::fromUtf8("客厅方案");
    // The limit counts characters, not bytes: this character takes three bytes in UTF-8, so the
    // accepted name of 200 would be 600 bytes long.
    const Case cases[] = {
        {QString(200, QChar(0x540D)), true},
        {QString(201, QChar(0x540D)), false},
        {"", false},
        {old, false},
        {"x", true},
    };
    for (const Case &c : cases) {
        // A new editor for each case, since a sent name replaces the old one and leaves the editor
        // busy.
        C_Name_Edit edit(nullptr);
        edit.setName(old);
        edit.show();
        QSignalSpy sent(&edit, &C_Name_Edit::signal_edit_name);
        QTest::mouseClick(edit.editButton(), Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_TRUE(edit.isEditing());
        EXPECT_EQ(edit.lineEdit()->text(), old);
        EXPECT_TRUE(edit.lineEdit()->isVisible());
        EXPECT_FALSE(edit.nameLabel()->isVisible());
        edit.lineEdit()->setText(c.typed);
        edit.saveButton()->click();
        const std::string where = std::to_string(c.typed.size());
        EXPECT_FALSE(edit.isEditing()) << where;
        EXPECT_TRUE(edit.nameLabel()->isVisible()) << where;
        EXPECT_FALSE(edit.lineEdit()->isVisible()) << where;
        EXPECT_FALSE(edit.saveButton()->isVisible()) << where;
        EXPECT_FALSE(edit.cancelButton()->isVisible()) << where;
        // Fatal on purpose: sent.last() below must not be reached with an empty spy.
        ASSERT_EQ(sent.count(), c.sent ? 1 : 0) << where;
        if (c.sent) {
            EXPECT_EQ(sent.last().value(0).toString(), old);
            EXPECT_EQ(sent.last().value(1).toString(), c.typed);
            // The new name is taken at once, before the owner has answered.
            EXPECT_EQ(edit.name(), c.typed);
            EXPECT_TRUE(edit.busyIndicator()->isVisible()) << "turning until the owner answers";
            EXPECT_FALSE(edit.editButton()->isVisible()) << "the indicator holds the button's cell";
            // The indicator starts on frame 5, so that the first tick brings frame 1.
            EXPECT_EQ(Shown(edit.busyIndicator()), BusyFrame(5));
        } else {
            EXPECT_EQ(edit.name(), old) << where;
            EXPECT_FALSE(edit.busyIndicator()->isVisible()) << where;
            EXPECT_TRUE(edit.editButton()->isVisible()) << where;
            EXPECT_FALSE(edit.isBusy()) << where;
        }
    }
}

TEST(NameEditor, TheBusyIndicatorTurnsOneFramePerTickUntilTheOwnerEndsIt)
{
    VoqInitResources();
    C_Name_Edit edit(nullptr);
    edit.setName("a");
    edit.show();
    edit.slot_start_edit();
    edit.lineEdit()->setText("b");
    edit.slot_edit_printername();
    ASSERT_TRUE(edit.isBusy());
    const int firstTimer = edit.busyTimerId();
    QList<int> frames;
    for (int i = 0; i < 7; ++i) {
        TickBusy(edit);
        // Every matching frame is noted, so a tick that shows none of the five leaves the list
        // short, and two frames that looked alike would make it too long. Seven ticks from frame 5
        // wrap once: 1 to 5, then 1 and 2.
        for (int n = 1; n <= 5; ++n) {
            if (Shown(edit.busyIndicator()) == BusyFrame(n))
                frames << n;
        }
    }
    EXPECT_EQ(frames, QList<int>({1, 2, 3, 4, 5, 1, 2}));
    // Editing twice: the second save restarts the indicator on a new timer.
    edit.slot_start_edit();
    edit.lineEdit()->setText("c");
    edit.slot_edit_printername();
    EXPECT_NE(edit.busyTimerId(), 0);
    // The earlier timer no longer turns anything.
    QTimerEvent stale(firstTimer);
    // A stopped timer's id may be given out again. If the new timer got the same one, this event
    // would be a valid tick and the check would prove nothing.
    if (firstTimer != edit.busyTimerId()) {
        QApplication::sendEvent(&edit, &stale);
        EXPECT_EQ(Shown(edit.busyIndicator()), BusyFrame(5));
    }
    TickBusy(edit);
    EXPECT_EQ(Shown(edit.busyIndicator()), BusyFrame(1)) << "the count starts again";
    // Ending the busy state gives the cell back to the edit button and keeps the last name sent.
    edit.stopBusy();
    EXPECT_FALSE(edit.isBusy());
    EXPECT_FALSE(edit.busyIndicator()->isVisible());
    EXPECT_TRUE(edit.editButton()->isVisible());
    EXPECT_EQ(edit.name(), "c");
}

TEST(NameEditor, CancelDropsTheTypedTextAndAStartWhileEditingChangesNothing)
{
    VoqInitResources();
    C_Name_Edit edit(nullptr);
    edit.setName("old");
    edit.show();
    QSignalSpy sent(&edit, &C_Name_Edit::signal_edit_name);
    edit.slot_start_edit();
    edit.lineEdit()->setText("typed");
    edit.slot_start_edit();
    EXPECT_EQ(edit.lineEdit()->text(), "typed") << "a second start does not refill";
    edit.cancelButton()->click();
    EXPECT_FALSE(edit.isEditing());
    EXPECT_EQ(edit.name(), "old");
    EXPECT_TRUE(edit.nameLabel()->isVisible());
    EXPECT_TRUE(edit.editButton()->isVisible());
    edit.slot_start_edit();
    EXPECT_EQ(edit.lineEdit()->text(), "old");
    // The line edit is 80 px wider than the name label it stands in for.
    EXPECT_EQ(edit.lineEdit()->width(), edit.nameLabel()->width() + 80);
    edit.slot_cancel_edit();
    edit.slot_edit_printername();  // not editing: nothing
    EXPECT_EQ(sent.count(), 0);
    // A cancel normally brings the edit button back, as checked above; once the owner has hidden
    // it, it must stay hidden through a start and a cancel.
    edit.hideEditButton();
    edit.slot_start_edit();
    edit.slot_cancel_edit();
    EXPECT_FALSE(edit.editButton()->isVisible());
}

} // namespace
