// The group button, the two toggles, the animated picture button and the
// loading button, as real widgets offscreen.
#include "legacy/buttons/Ui_ButtonLoadingNow.h"
#include "legacy/buttons/Ui_GroupButton.h"
#include "legacy/buttons/Ui_GroupButton_Type_B.h"
#include "legacy/buttons/Ui_MyGifButton.h"
#include "legacy/buttons/Ui_Tick_Chooser.h"
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QLabel>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Exercises small button widgets by sending real mouse clicks and comparing the signals sent with
// the state or picture shown. The two toggles keep a logical state apart from the frame their
// inner button draws, and a click flips the state and then brings the frame in line with it. The
// group button selects instead of flipping, so repeated clicks on one side send the same index.
// The animated buttons are checked for which child is visible and whether the movie runs, which
// for the loading button depends on an animation existing for its base path.
TEST(Toggles, FirstClicksAndSetStateWithoutAStateChange)
{
    const struct
    {
        const char *name;
        bool tick;  // Ui_Tick_Chooser, else Ui_GroupButton_Type_B
        int setFrame;  // SetState before the clicks; 0 none
        std::vector<int> emitted;  // states sent by three clicks
        std::vector<int> frames;   // frames shown after each
    } cases[] = {
        {"type B: first click 1", false, 0, {1, 2, 1}, {1, 2, 1}},
        {"tick: first click 2", true, 0, {2, 1, 2}, {2, 1, 2}},
        {"type B: SetState changes only the frame", false, 1, {1, 2, 1}, {1, 2, 1}},
        {"tick: SetState changes only the frame", true, 2, {2, 1, 2}, {2, 1, 2}},
    };
    for (const auto &c : cases) {
        // Both widget kinds are reduced to the same handles (owner, inner button, signal log,
        // state reader), so one click loop below serves either.
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> owner;
        My_button_Style_B *button = nullptr;
        std::unique_ptr<QSignalSpy> log;
        std::function<int()> state;
        if (c.tick) {
            // The 9 here and the 7 for type B are ids that come back as the signal's first
            // argument, ahead of the new state.
            auto *t = new Ui_Tick_Chooser(nullptr, 9);
            owner.reset(t);
            button = t->TickButton();
            log = std::make_unique<QSignalSpy>(t, &Ui_Tick_Chooser::signal_btn_clicked);
            state = [t] { return t->State(); };
            EXPECT_EQ(button->state(), 1);
            if (c.setFrame)
                t->SetState(c.setFrame);
        } else {
            auto *t = new Ui_GroupButton_Type_B(nullptr, 7);
            owner.reset(t);
            button = t->Toggle();
            log = std::make_unique<QSignalSpy>(t, &Ui_GroupButton_Type_B::signal_btn_clicked);
            state = [t] { return t->State(); };
            EXPECT_EQ(button->state(), 2);
            if (c.setFrame)
                t->SetState(c.setFrame);
        }
        if (c.setFrame) {
            EXPECT_EQ(button->state(), c.setFrame);
            // SetState moved the frame, yet State() still gives the starting value, 1 for the tick
            // and 2 for type B. So with type B set to frame 1, the first click flips state 2 to 1,
            // sends 1, and the frame stays at 1.
            EXPECT_EQ(state(), c.tick ? 1 : 2);
        }
        for (size_t i = 0; i < c.emitted.size(); ++i) {
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(2, 2));
            // Must be fatal: last() on an empty log is not allowed, so the count is settled before
            // the arguments are read.
            ASSERT_EQ(log->count(), int(i) + 1);
            EXPECT_EQ(log->last().value(0).toInt(), c.tick ? 9 : 7);
            EXPECT_EQ(log->last().value(1).toInt(), c.emitted[i]);
            EXPECT_EQ(button->state(), c.frames[i]);
        }
    }
}

TEST(Toggles, ResetMakesTheNextTickClickTwo)
{
    Ui_Tick_Chooser tick(nullptr, 1);
    QSignalSpy log(&tick, &Ui_Tick_Chooser::signal_btn_clicked);
    QTest::mouseClick(tick.TickButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(tick.State(), 2);
    // After one click the state is 2, and a further click would send 1. Reset puts both state and
    // frame back to 1, so the next click sends 2 again.
    tick.Reset();
    EXPECT_EQ(tick.State(), 1);
    EXPECT_EQ(tick.TickButton()->state(), 1);
    QTest::mouseClick(tick.TickButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(log.last().value(1).toInt(), 2);
}

TEST(GroupButton, EveryClickSelectsAndSendsItsIndex)
{
    Ui_GroupButton group(nullptr);
    group.show();
    QSignalSpy log(&group, &Ui_GroupButton::signal_btn_clicked);
    EXPECT_EQ(group.FirstButton()->text(), QString("软装"));
    EXPECT_EQ(group.SecondButton()->text(), QString("硬装"));
    // The first button is selected before any click.
    EXPECT_TRUE(group.FirstButton()->isSelected());
    EXPECT_FALSE(group.SecondButton()->isSelected());
    EXPECT_EQ(group.FirstButton()->size(), QSize(35, 22));
    const struct
    {
        bool first;
        int index;
    } clicks[] = {{true, 1}, {true, 1}, {false, 2}, {false, 2}, {true, 1}};
    for (size_t i = 0; i < std::size(clicks); ++i) {
        SCOPED_TRACE(i);
        QTest::mouseClick(clicks[i].first ? group.FirstButton() : group.SecondButton(), Qt::LeftButton, {}, QPoint(2, 2));
        ASSERT_EQ(log.count(), int(i) + 1);
        EXPECT_EQ(log.last().value(0).toInt(), clicks[i].index);
        EXPECT_EQ(group.SelectedIndex(), clicks[i].index);
        // Checked on both buttons each time, so exactly one of them is selected after a click.
        EXPECT_EQ(group.FirstButton()->isSelected(), clicks[i].index == 1);
        EXPECT_EQ(group.SecondButton()->isSelected(), clicks[i].index == 2);
    }
    // The sheets keep the seven tabs and the blank between declarations.
    EXPECT_TRUE(group.FirstButton()->enterStyle().contains("rgba(54,178,230,180);\t\t\t\t\t\t\t border:1px"));
    EXPECT_TRUE(group.SecondButton()->leaveStyle().contains("border-bottom-right-radius"));
}

TEST(MyGifButton, ShowGifBeforeSetGifDoesNothingAndASecondGifReplacesTheFirst)
{
    Ui_MyGifButton button(1, nullptr);
    button.setImage(":images/voq/tasks/btn_upload.png");
    button.ShowGif(true);
    // The label is made by SetGif, so the getter returns null until then.
    EXPECT_EQ(button.AnimationLabel(), nullptr);
    button.SetGif(":images/voq/tasks/btn_upload.gif");
    ASSERT_NE(button.AnimationLabel(), nullptr);
    // Setting an animation doesn't show it; ShowGif(true) has to follow.
    EXPECT_TRUE(button.AnimationLabel()->isHidden());
    EXPECT_EQ(button.AnimationLabel()->geometry(), QRect(QPoint(0, 0), button.size()));
    // A QPointer turns null when its object is deleted, which lets the test see below that the
    // first movie is gone.
    QPointer<QMovie> first = button.Movie();
    button.ShowGif(true);
    EXPECT_FALSE(button.AnimationLabel()->isHidden());
    EXPECT_EQ(first->state(), QMovie::Running);
    button.SetGif(":images/voq/tasks/btn_download_project.gif");
    // No event loop runs between SetGif and this check, so the old movie must be deleted within
    // the call itself.
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(button.findChildren<QLabel *>().size(), 1);
    // The shown state isn't carried over: the new animation starts hidden although the first one
    // was showing.
    EXPECT_TRUE(button.AnimationLabel()->isHidden());
    EXPECT_EQ(button.AnimationLabel()->movie(), button.Movie());
    QPointer<QMovie> second = button.Movie();
    button.ShowGif(false);
    EXPECT_NE(second->state(), QMovie::Running);
}

TEST(ButtonLoadingNow, IdleClicksAndTheBusyLook)
{
    const struct
    {
        const char *name;
        const char *base;
        // False where the movie can't be loaded; the button must still switch between its idle and
        // busy looks.
        bool movieValid;
    } cases[] = {
        {"the task page's upload button", ":images/voq/tasks/btn_upload", true},
        {"no animation beside the picture", ":images/voq/main/btn_select_local", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Ui_ButtonLoadingNow button(c.base, nullptr);
        // isVisible is true only when the parents are shown as well, so the checks on the children
        // need this.
        button.show();
        QSignalSpy clicks(&button, &Ui_ButtonLoadingNow::signal_btn_clicked);
        EXPECT_FALSE(button.IsLoading());
        EXPECT_TRUE(button.Button()->isVisible());
        EXPECT_FALSE(button.AnimationLabel()->isVisible());
        QTest::mouseClick(button.Button(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(clicks.count(), 1);
        // Movie() returns an object in both cases, so an absent animation shows up as an invalid
        // movie, not as null.
        EXPECT_EQ(button.Movie()->isValid(), c.movieValid);
        // The second round sets loading while it is already on; the look and the movie must stay
        // as they were.
        for (int i = 0; i < 2; ++i) {
            button.SetLoading(true);
            EXPECT_FALSE(button.Button()->isVisible());
            EXPECT_TRUE(button.AnimationLabel()->isVisible());
            // Compares two truth values: a valid movie must be running, and an invalid one must
            // not be, although its label is shown either way.
            EXPECT_EQ(button.Movie()->state() == QMovie::Running, c.movieValid);
        }
        // Busy, the button is hidden: a click cannot reach it.
        EXPECT_FALSE(button.Button()->isVisibleTo(&button));
        button.SetLoading(false);
        EXPECT_TRUE(button.Button()->isVisible());
        EXPECT_FALSE(button.AnimationLabel()->isVisible());
        EXPECT_NE(button.Movie()->state(), QMovie::Running);
        // The count goes from 1 to 2, so the button takes clicks again after the busy spell and
        // none was counted during it.
        QTest::mouseClick(button.Button(), Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(clicks.count(), 2);
    }
}

} // namespace
