/*
 * Drives small label widgets with synthetic hover and mouse events and checks what they emit and
 * how they look. Enter and Leave play the pointer crossing the widget's edge and QTest sends
 * presses and releases, so the order of these calls is the scenario itself. Emitted signals are
 * gathered into one string list, which checks their order as well as their number. Looks are read
 * back from texts, style sheets, icon states and a grabbed picture, and every test builds its own
 * widgets.
 */
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/My_button_Style_B.h"
#include "widgets/kit/labels/Button_HottestAndNewest.h"
#include "widgets/kit/labels/C_TextButton.h"
#include "widgets/kit/labels/C_TextButton_A.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"
#include "widgets/kit/labels/MainPageUserCenterButtonMenu.h"
#include "widgets/kit/labels/My_QLabel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

namespace {

TEST(Clickable_QLabel, ReleaseClicksWherePointerIsAndLeaveDoesNotDisarm)
{
    QObject context;
    EventSink parent;
    auto *label = new Clickable_QLabel(&parent);
    // The index comes back as the argument of Iclicked, hence the "5" after "clicked" below.
    label->SetIndex(5);
    QStringList seen;
    QObject::connect(label, &Clickable_QLabel::clicked, &context, [&seen] { seen << "clicked"; });
    QObject::connect(label, &Clickable_QLabel::Iclicked, &context, [&seen](int i) { seen << QString::number(i); });
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(label);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));
    // A second release without a press before it must add no click, yet the parent still gets to
    // see it.
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(seen, QStringList({"clicked", "5"}));
    EXPECT_EQ(parent.seen, QStringList({"press", "release", "release"}));

    // GN_QLabel hands everything on as well; My_QLabel lets the mouse through.
    parent.seen.clear();
    // The parent owns the new label, so it needs no delete here.
    QTest::mouseClick(new GN_QLabel(&parent), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(parent.seen, QStringList({"press", "release"}));
    EXPECT_TRUE(My_QLabel(nullptr).testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(C_TextButton, UnderlineOnHoverClicksAndDisabledDoesNothing)
{
    QObject context;
    C_TextButton link(nullptr);
    link.setText("link");
    link.setId(8);
    QStringList seen;
    QObject::connect(&link, &C_TextButton::clicked, &context, [&seen] { seen << "clicked"; });
    QObject::connect(&link, &C_TextButton::Dclicked, &context, [&seen](int id) { seen << QString::number(id); });
    Enter(&link);
    EXPECT_EQ(link.text(), "<u>link</u>");
    link.setText("new");
    EXPECT_EQ(link.text(), "new");  // the plain text until the next enter
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&link);
    EXPECT_EQ(seen, QStringList({"clicked", "8"}));
    // The pointer goes out between press and release here. Unlike Clickable_QLabel above, this
    // widget then drops the click, so the list keeps its two entries.
    QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&link);
    QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(seen.size(), 2);  // leaving disarmed it

    seen.clear();
    // Disabling takes away the underline, both signals and the hand-like cue of the cursor, which
    // must be the plain arrow.
    link.setClickEnabled(false);
    Enter(&link);
    EXPECT_EQ(link.text(), "new");
    QTest::mouseClick(&link, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);

    C_TextButton_A plain(nullptr);
    plain.setText("a");
    Enter(&plain);
    EXPECT_EQ(plain.text(), "a");
}

TEST(MainPageUserCenterButtonMenu, CountsSelectionAndHeldLook)
{
    MainPageUserCenterButtonMenu entry(nullptr);
    EXPECT_EQ(entry.size(), QSize(220, 80));
    // Shortening starts above 1000, not at it, and cuts down to whole thousands without rounding:
    // 1500 gives "1k" and 25999 gives "25k".
    const struct { int n; const char *text; } counts[] = {
        {0, "0"}, {999, "999"}, {1000, "1000"}, {1001, "1k"}, {1500, "1k"}, {25999, "25k"}};
    for (const auto &c : counts) {
        entry.setCount(c.n);
        EXPECT_EQ(entry.countLabel()->text(), c.text) << c.n;
    }
    const QString nameLeave = "color:rgb(193,195,203);font:14px;";
    const QString nameEnter = "color:rgb(255,255,255);font:14px;";
    Enter(&entry);
    EXPECT_EQ(entry.nameLabel()->styleSheet(), nameEnter);
    Leave(&entry);
    EXPECT_EQ(entry.nameLabel()->styleSheet(), nameLeave);
    // Held: a leave keeps the highlighted look; the release clears the flag.
    Enter(&entry);
    QTest::mousePress(&entry, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&entry);
    EXPECT_EQ(entry.nameLabel()->styleSheet(), nameEnter);
    QTest::mouseRelease(&entry, Qt::LeftButton, {}, QPoint(2, 2));
    // With the mouse button up again, selection alone must carry the highlighted style through the
    // next leave.
    entry.setSelected(true);
    Leave(&entry);
    EXPECT_EQ(entry.nameLabel()->styleSheet(), nameEnter);
    // The ground it paints, at its left edge.
    const auto ground = [&entry] { return entry.grab().toImage().pixelColor(5, 40); };
    // Each call of the lambda grabs the widget anew, so the two readings show the ground before
    // and after the selection is dropped.
    EXPECT_EQ(ground(), QColor(41, 46, 49));
    entry.setSelected(false);
    EXPECT_EQ(ground(), QColor(51, 57, 61));
}

TEST(Button_HottestAndNewest, TextAndIconFollowHover)
{
    Button_HottestAndNewest b(nullptr);
    EXPECT_EQ(b.size(), QSize(46, 24));
    Enter(&b);
    EXPECT_EQ(b.textLabel()->styleSheet(), "color:rgb(20,172,213);font:14px;");
    // The icon has to change together with the text: state 2 under the pointer, state 1 once it
    // has left.
    EXPECT_EQ(b.icon()->state(), 2);
    Leave(&b);
    EXPECT_EQ(b.textLabel()->styleSheet(), "color:rgb(137,151,162);font:14px;");
    EXPECT_EQ(b.icon()->state(), 1);
}

} // namespace
