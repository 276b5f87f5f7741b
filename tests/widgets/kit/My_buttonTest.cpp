/*
 * Checks picture-strip buttons by drawing them and reading back the pixels, and by recording the
 * signals they emit. The plain button comes first: choosing frames, badges and their spoken
 * description, the hover, press and release cycle, slots that throw, and events passed to the
 * parent. The variants follow, each tested where it differs: one leaves its frame to the owner,
 * one toggles on a click, and one carries a hint picture. Plain coloured strips make a frame
 * recognisable from a single pixel, while tests with real pictures load the resources first.
 */
#include "widgets/kit/buttons/MyButtonStyleHint.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/My_button_Style_A.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/KitTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QAccessible>
#include <QTest>

void VoqInitResources();

namespace {

const QList<QColor> kFrames = {Qt::red, Qt::green, Qt::blue};

// Records every signal of a button in order.
struct Recorder
{
    QStringList seen;
    // All signals go into one list, so the tests can check their order across signals. The lambdas
    // hold this, so the recorder must stay in place while the button can emit.
    explicit Recorder(My_button *b, QObject *context)
    {
        QObject::connect(b, &My_button::clicked, context, [this] { seen << "clicked"; });
        QObject::connect(b, &My_button::Dclicked, context, [this](long v) { seen << QString("D%1").arg(v); });
        QObject::connect(b, &My_button::Iclicked, context, [this](int k) { seen << QString("I%1").arg(k); });
        QObject::connect(b, &My_button::mouseIn, context, [this] { seen << "in"; });
        QObject::connect(b, &My_button::mouseOut, context, [this] { seen << "out"; });
        QObject::connect(b, &My_button::dowm_clicked, context, [this] { seen << "down"; });
    }
};

QColor ShownColour(const My_button &b)
{
    // Each frame is one flat colour, so one pixel identifies it; (5, 5) lies inside both the 10 px
    // and the 40 px frames used here.
    return Shown(&b).pixelColor(5, 5);
}

TEST(My_button, StateKeepsTheNumberGivenAndShowsFrameOneOutOfRange)
{
    My_button b(3, nullptr);
    b.setPixmapStrip(ColourStrip(kFrames, 40, 40));
    EXPECT_EQ(b.size(), QSize(40, 40));
    EXPECT_EQ(b.state(), 0);
    EXPECT_EQ(ShownColour(b), QColor(Qt::red));
    // The number and the picture are separate: with three frames, 0, 4 and -1 all show frame 1,
    // yet state() still returns the number that was given.
    const struct { int n; QColor colour; } cases[] = {
        {2, Qt::green}, {3, Qt::blue}, {0, Qt::red}, {4, Qt::red}, {-1, Qt::red}, {1, Qt::red}};
    for (const auto &c : cases) {
        b.setState(c.n);
        EXPECT_EQ(b.state(), c.n);
        EXPECT_EQ(ShownColour(b), c.colour) << c.n;
    }
    // A new strip starts again at state 0.
    b.setState(3);
    b.setPixmapStrip(ColourStrip(kFrames, 40, 40));
    EXPECT_EQ(b.state(), 0);
}

TEST(My_button, MissingPictureGivesAnInvisibleButton)
{
    My_button b(2, nullptr);
    b.setImage(":/images/no/such/picture.png");
    EXPECT_EQ(b.size(), QSize(0, 0));
}

TEST(My_button, GeneratedStripsHaveDistinctFrames)
{
    VoqInitResources();
    const struct { const char *path; int frames; } strips[] = {
        {":/images/voqvr/bt_window_close.png", 2},       {":/images/voqvr/bt_window_mini.png", 2},
        {":/images/voqvr/login/v1/btn_choose.png", 2},   {":/images/control_common/btn_doing_login.png", 3},
        {":/images/voq/common/btn_close_window_2.png", 2}, {":/images/voqvr/login/v1/btn_confirm_agreement.png", 2},
        {":/images/voqvr/topbar/bt_user_center.png", 2}, {":/images/voqvr/main/v1/btn_order.png", 2},
    };
    for (const auto &s : strips) {
        My_button b(s.frames, nullptr);
        b.setImage(s.path);
        // A picture that fails to load leaves a button of no size, so this stops with the path
        // before empty frames are compared.
        ASSERT_GT(b.width(), 0) << s.path;
        QList<QImage> frames;
        for (int n = 1; n <= s.frames; ++n) {
            b.setState(n);
            frames << Shown(&b);
        }
        // Neighbouring frames are compared, so in a strip of three, frames 1 and 3 may look alike.
        for (int i = 1; i < frames.size(); ++i)
            EXPECT_NE(frames.at(i), frames.at(i - 1)) << s.path << " frame " << i + 1;
    }
}

// Badges: none at 0, a flat count in the top left (capped at "99"), a round
// one in the bottom right (not capped).
TEST(My_button, BadgesDrawnFlatOrRound)
{
    VoqInitResources();
    My_button b(1, nullptr);
    b.setPixmapStrip(ColourStrip({QColor(40, 40, 40)}, 40, 40));
    const QImage plain = Shown(&b);
    // Sets the badge and returns the drawn button, so whole pictures can be compared.
    auto badge = [&b](int count, bool flat) {
        b.setBadge(count, flat);
        return Shown(&b);
    };
    EXPECT_EQ(badge(0, true), plain);
    EXPECT_EQ(badge(0, false), plain);
    const QImage seven = badge(7, true);
    const QImage fortyTwo = badge(42, true);
    const QImage ninetyNine = badge(99, true);
    EXPECT_NE(seven, plain);
    EXPECT_NE(fortyTwo, seven);
    // The flat badge draws "99" for any larger count, so 100 and 5000 give the same picture as 99.
    EXPECT_EQ(badge(100, true), ninetyNine);
    EXPECT_EQ(badge(5000, true), ninetyNine);
    const QImage round99 = badge(99, false);
    const QImage round100 = badge(100, false);
    EXPECT_NE(round100, round99);
    EXPECT_NE(round100, badge(100, true));
    // The flat badge stays above y = 12; the round one inside the bottom right 18 x 18.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Rows 13 to 39 must be untouched by the flat badge.
            if (y > 12) {
                EXPECT_EQ(seven.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            }
            // 40 - 18 = 22, so the round badge may change only pixels with both x and y at 22 or
            // more.
            if (x < 22 || y < 22) {
                EXPECT_EQ(round100.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
            }
        }
    }
    // The badge is repainted with every frame change.
    b.setBadge(100, false);
    b.setState(1);
    EXPECT_EQ(Shown(&b), round100);
}

// The badge's number is drawn into the picture: assistive tools read it as
// the button's description, as drawn (the flat one capped at 99), and none
// when no badge shows.
TEST(My_button, ABadgesNumberIsReadAsTheButtonsDescription)
{
    My_button b(1, nullptr);
    b.setPixmapStrip(ColourStrip({QColor(40, 40, 40)}, 40, 40));
    // The interface belongs to Qt's accessibility cache and is not deleted here. It is fetched
    // once and read after each change, so the description has to follow the badge.
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&b);
    ASSERT_NE(read, nullptr);
    // The text matches what is drawn: 5000 reads "99" when flat, while 100 stays "100" when round.
    // A count of zero or less shows no badge and gives an empty text.
    const struct {
        int count;
        bool flat;
        QString described;
    } cases[] = {{7, true, "7"}, {5000, true, "99"}, {100, false, "100"}, {0, false, ""}, {-3, true, ""}};
    for (const auto &c : cases) {
        b.setBadge(c.count, c.flat);
        EXPECT_EQ(read->text(QAccessible::Description), c.described) << c.count;
    }
}

TEST(My_button, HoverPressReleaseFramesAndSignals)
{
    QObject context;
    My_button b(3, nullptr);
    b.setPixmapStrip(ColourStrip(kFrames, 10, 10));
    b.setKey(7);
    b.setClickValue(9);
    Recorder r(&b, &context);
    // The frame follows the mouse: 2 on hover, 3 while pressed, 2 again after the release and 1
    // after leaving.
    Enter(&b);
    EXPECT_EQ(ShownColour(b), QColor(Qt::green));
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ShownColour(b), QColor(Qt::blue));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ShownColour(b), QColor(Qt::green));
    Leave(&b);
    EXPECT_EQ(ShownColour(b), QColor(Qt::red));
    // Only "down" comes from the press. The release emits the key, then the click value, then the
    // plain click, so a slot on clicked runs last.
    EXPECT_EQ(r.seen, QStringList({"in", "down", "I7", "D9", "clicked", "out"}));

    // A leave between press and release disarms; a release without a press emits nothing.
    r.seen.clear();
    // The leave cancels the press, and coming back does not restore it, so the first release emits
    // no click. The second release has no press at all.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&b);
    Enter(&b);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(r.seen, QStringList({"down", "out", "in"}));

    // Not clickable: the frame shown stays and nothing is emitted.
    r.seen.clear();
    b.setClickable(false);
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
    Enter(&b);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&b);
    // Green is left from the last hover while the button was still clickable; the events after
    // that change neither frame nor signals.
    EXPECT_EQ(ShownColour(b), QColor(Qt::green));
    EXPECT_TRUE(r.seen.isEmpty());
}

TEST(My_button, ThrowingSlotIsCaughtAndTheButtonStaysUsable)
{
    QObject context;
    My_button b(1, nullptr);
    int calls = 0;
    QObject::connect(&b, &My_button::clicked, &context, [&calls] {
        ++calls;
        throw std::runtime_error("slot failed");
    });
    // Capturing spans both clicks. Two lines and two calls show that the first exception does not
    // stop the button from working again.
    testing::internal::CaptureStdout();
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "catch_error\ncatch_error\n");
    EXPECT_EQ(calls, 2);
}

TEST(My_button, PassEventsHandsPressAndReleaseToTheParent)
{
    EventSink parent;
    // Created with new because the parent deletes its children.
    auto *plain = new My_button(1, &parent);
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(parent.seen.isEmpty());
    plain->setPassEvents(true);
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(parent.seen, QStringList({"press", "release"}));

    // Style B: the press never reaches the parent, the release always does.
    parent.seen.clear();
    auto *owned = new My_button_Style_B(2, &parent);
    QTest::mouseClick(owned, Qt::LeftButton, {}, QPoint(2, 2));
    owned->setPassEvents(true);
    QTest::mouseClick(owned, Qt::LeftButton, {}, QPoint(2, 2));
    // One release for each of the two clicks: setPassEvents makes no difference to what the parent
    // sees from this button.
    EXPECT_EQ(parent.seen, QStringList({"release", "release"}));
}

TEST(My_button_Style_B, FrameFollowsOnlyTheOwnerAndClickableIsIgnored)
{
    QObject context;
    My_button_Style_B b(3, nullptr);
    b.setPixmapStrip(ColourStrip(kFrames, 10, 10));
    // Set by the owner before any event; the enter, press, release and leave below must all leave
    // frame 2, green, in place.
    b.setState(2);
    b.setClickable(false);
    b.setKey(4);
    b.setClickValue(5);
    Recorder r(&b, &context);
    Enter(&b);
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&b);
    EXPECT_EQ(ShownColour(b), QColor(Qt::green));
    // No "I4" appears although a key is set: this variant reports the click value and the plain
    // click, but not the key.
    EXPECT_EQ(r.seen, QStringList({"in", "down", "D5", "clicked", "out"}));
    // Leaving does not disarm it.
    r.seen.clear();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&b);
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(2, 2));
    // Unlike the plain button, the click still arrives when the mouse has left between press and
    // release.
    EXPECT_EQ(r.seen, QStringList({"down", "out", "D5", "clicked"}));
}

TEST(My_button_Style_A, ClickTogglesBetweenFramesTwoAndThree)
{
    My_button_Style_A b(3, nullptr);
    b.setPixmapStrip(ColourStrip(kFrames, 10, 10));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));  // nothing shown yet by the owner: no toggle
    EXPECT_EQ(b.lastShownFrame(), -1);
    // Gives the toggle its starting frame: the first click goes from 2 to 3, the next one back to
    // 2. Until this call lastShownFrame() is -1 and a click changes nothing.
    b.setStateOnce(2);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ShownColour(b), QColor(Qt::blue));
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(ShownColour(b), QColor(Qt::green));
    // Frame 1 is not part of the toggle, so a click leaves it as it is.
    b.setStateOnce(1);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(b.lastShownFrame(), 1);
}

TEST(MyButtonStyleHint, HintFollowsTheOwner)
{
    VoqInitResources();
    QWidget window;
    // The hint's size comes before its position in the arguments: 14 x 14 placed at (102, 12).
    auto *b = new MyButtonStyleHint(2, &window, ":images/control_common/ic_dot_red.png", 14, 14, 102, 12);
    b->setImage(":images/voqvr/topbar/bt_user_center.png");
    // The hint counts as visible only once its window is shown, so this must come before the
    // checks.
    window.show();
    EXPECT_EQ(b->hintWidget()->geometry(), QRect(102, 12, 14, 14));
    EXPECT_TRUE(b->hintWidget()->isVisible());
    b->setHintHidden(true);
    EXPECT_FALSE(b->hintWidget()->isVisible());
    b->setHintHidden(false);
    EXPECT_TRUE(b->hintWidget()->isVisible());
}

} // namespace
