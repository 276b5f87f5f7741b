/*
 * Drives the text-and-icon buttons with synthetic hover and click events and compares the style
 * sheets, grid cells, icon pixels and signals that result. The base button is tested first: which
 * of its two styles shows, when a selected button still clicks, and which events reach its parent.
 * The two main page buttons follow, with their own text styles, a disabled look taken from a map
 * of styles and an icon cut from a picture strip. Most checks depend on the steps before them in
 * the same test, so the order of calls matters.
 */
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/MainPageButton_HottestAndNewest.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

void VoqInitResources();

namespace {

const QString kEnter = ".MyButtonAlphaBack{background: red;}";
const QString kLeave = ".MyButtonAlphaBack{background: blue;}";

// Puts both click signals into one list, so a comparison checks their order as well as their
// number. The lambdas hold this, so the recorder must not be copied and has to live as long as the
// button can still emit.
struct Clicks
{
    QStringList seen;
    Clicks(MyButtonAlphaBack *b, QObject *context)
    {
        QObject::connect(b, &MyButtonAlphaBack::clicked, context, [this] { seen << "clicked"; });
        QObject::connect(b, &MyButtonAlphaBack::Iclicked, context, [this](int id) { seen << QString("I%1").arg(id); });
    }
};

TEST(MyButtonAlphaBack, HoverSwapsStylesAndSelectedKeepsTheEnterStyle)
{
    QObject context;
    MyButtonAlphaBack b(nullptr, 1, false, true);
    b.setStyles(kEnter, kLeave);
    b.setId(3);
    Clicks clicks(&b, &context);
    EXPECT_EQ(b.styleSheet(), kLeave);
    Enter(&b);
    EXPECT_EQ(b.styleSheet(), kEnter);
    Leave(&b);
    EXPECT_EQ(b.styleSheet(), kLeave);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.seen, QStringList({"clicked", "I3"}));

    // Selected and not clickable when selected: no click, hover ignored.
    clicks.seen.clear();
    // Selecting puts the enter style on at once, and the leave event that follows must not take it
    // off again.
    b.setSelected(true);
    Leave(&b);
    EXPECT_EQ(b.styleSheet(), kEnter);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(clicks.seen.isEmpty());
    b.setClickableWhenSelected(true);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.seen, QStringList({"clicked", "I3"}));
    b.setSelected(false);
    EXPECT_EQ(b.styleSheet(), kLeave);
}

TEST(MyButtonAlphaBack, SameLeaveStyleAppliesNothingNewLeaveStyleShowsAtOnce)
{
    MyButtonAlphaBack b(nullptr, 1, false, true);
    b.setStyles(kEnter, kLeave);
    Enter(&b);
    const QString otherEnter = ".MyButtonAlphaBack{background: green;}";
    // The new enter style is stored but not applied, because the leave style is the one already
    // set; it is the leave style that decides whether the call changes the look.
    b.setStyles(otherEnter, kLeave);
    EXPECT_EQ(b.styleSheet(), kEnter);  // still the hover look
    EXPECT_EQ(b.enterStyle(), otherEnter);
    const QString otherLeave = ".MyButtonAlphaBack{background: white;}";
    b.setSelected(true);
    // A changed leave style is applied even though the button is selected and would otherwise show
    // its enter style.
    b.setStyles(otherEnter, otherLeave);
    EXPECT_EQ(b.styleSheet(), otherLeave);
}

TEST(MyButtonAlphaBack, DefaultStylesAndLayoutModes)
{
    MyButtonAlphaBack b(nullptr, 1, true);
    EXPECT_EQ(b.leaveStyle(), ".MyButtonAlphaBack{border:1px solid white;border-radius: 3px;}");
    // The tabs and spaces belong to the expected text, so reformatting the default style sheet
    // breaks this check.
    EXPECT_TRUE(b.enterStyle().contains("\t\t\t\t   border:1px solid white;"));
    ASSERT_NE(b.shadow(), nullptr);
    EXPECT_EQ(b.shadow()->offset(), QPointF(1, 3));

    // Mode 2 with the icon first: icon above the text; the spacing is a row.
    MyButtonAlphaBack stacked(nullptr, 2, false, true);
    // Started at -1 because getItemPosition leaves its outputs untouched for an item that is not
    // in the grid; the first check would then fail instead of passing by chance.
    int row = -1, col = -1, rs = 0, cs = 0;
    stacked.grid()->getItemPosition(stacked.grid()->indexOf(stacked.iconWidget()), &row, &col, &rs, &cs);
    // The point holds (row, column), not x and y. The icon is in row 1 and the text in row 3,
    // which leaves row 2 as the gap that setIconSpacing widens.
    EXPECT_EQ(QPoint(row, col), QPoint(1, 1));
    stacked.grid()->getItemPosition(stacked.grid()->indexOf(stacked.textLabel()), &row, &col, &rs, &cs);
    EXPECT_EQ(QPoint(row, col), QPoint(3, 1));
    stacked.setIconSpacing(6);
    EXPECT_EQ(stacked.grid()->rowMinimumHeight(2), 6);
    // Mode 1, text first: text left of the icon.
    MyButtonAlphaBack side(nullptr, 1, false, false);
    side.grid()->getItemPosition(side.grid()->indexOf(side.textLabel()), &row, &col, &rs, &cs);
    EXPECT_EQ(QPoint(row, col), QPoint(1, 1));
    // Side by side, the gap is column 2, so the same setter now changes a column's width and not a
    // row's height.
    side.setIconSpacing(4);
    EXPECT_EQ(side.grid()->columnMinimumWidth(2), 4);
}

TEST(MyButtonAlphaBack, PassEventsAndThrowingSlot)
{
    QObject context;
    EventSink parent;
    auto *b = new MyButtonAlphaBack(&parent, 1, false, true);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(parent.seen, QStringList({"release"}));  // the release is always unhandled
    b->setPassEvents(true);
    parent.seen.clear();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(parent.seen.contains("press"));
    // The button has to catch what a slot throws, since an exception must not travel through Qt's
    // event handling. The line it prints to stdout is the visible proof, so capturing starts just
    // before the click.
    QObject::connect(b, &MyButtonAlphaBack::clicked, &context, [] { throw std::runtime_error("x"); });
    testing::internal::CaptureStdout();
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "catch_error\n");
}

TEST(MainPageVRSceneLiButtonHottest, DefaultMapDisabledLookAndClicks)
{
    QObject context;
    MainPageVRSceneLiButtonHottest b(nullptr);
    EXPECT_EQ(b.size(), QSize(91, 41));
    // Until the first hover the text has the enter style on the rest background.
    EXPECT_EQ(b.textStyle(), "color: rgb(253,253,253);font:16px;");
    EXPECT_TRUE(b.styleSheet().contains("rgb(255,255,255)"));
    // One full hover is needed before the text takes its rest colour.
    Enter(&b);
    Leave(&b);
    EXPECT_EQ(b.textStyle(), "color: rgb(137,151,164);font:16px;");

    // The default map has no "_disabled" keys: empty styles; it still clicks.
    Clicks clicks(&b, &context);
    // Keys missing from the map read as empty strings, which clears both style sheets; the hover
    // below does not bring the text style back.
    b.setDisabledState(true);
    EXPECT_EQ(b.styleSheet(), "");
    EXPECT_EQ(b.textStyle(), "");
    EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
    Enter(&b);
    EXPECT_EQ(b.textStyle(), "");
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.seen, QStringList({"clicked", "I0"}));

    // Built from a map: the disabled styles apply, and a disabled button does not click.
    StringMap map;
    // The values are short marks and not real style sheets, as only the stored text is compared.
    // Disabling takes the background from the enter key but the text from the leave key, hence
    // "ED" with "LTD".
    map.insert("enter_style", "E");
    map.insert("leave_style", "L");
    map.insert("leave_txt_style", "LT");
    map.insert("enter_style_disabled", "ED");
    map.insert("leave_style_disabled", "LD");
    map.insert("leave_txt_style_disabled", "LTD");
    MainPageVRSceneLiButtonHottest mapped(map, nullptr);
    Clicks mappedClicks(&mapped, &context);
    mapped.setDisabledState(true);
    EXPECT_EQ(mapped.styleSheet(), "ED");
    EXPECT_EQ(mapped.textStyle(), "LTD");
    QTest::mouseClick(&mapped, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(mappedClicks.seen.isEmpty());
    mapped.setDisabledState(false);
    EXPECT_EQ(mapped.styleSheet(), "L");
    EXPECT_EQ(mapped.textStyle(), "LT");
}

TEST(MainPageButton_HottestAndNewest, SelectionShowsBlueTextAndIconFrameTwo)
{
    VoqInitResources();
    MainPageButton_HottestAndNewest b(nullptr);
    const QPixmap strip(":images/voqvr/main/v1/btn_order.png");
    // Two copies of a null picture would be equal, and the icon checks would then prove nothing.
    ASSERT_FALSE(strip.isNull());
    // The strip holds two frames side by side, so one frame is half its width.
    const int w = strip.width() / 2;
    const QImage frame1 = strip.copy(0, 0, w, strip.height()).toImage();
    const QImage frame2 = strip.copy(w, 0, w, strip.height()).toImage();
    // Reads the picture out of the background brush, so the comparison with the strip's frames is
    // exact and needs no rendering.
    auto icon = [&b] { return b.iconWidget()->palette().brush(b.iconWidget()->backgroundRole()).texture().toImage(); };
    EXPECT_EQ(icon(), frame1);
    b.setSelected(true);
    EXPECT_EQ(b.textStyle(), "color: rgb(20,172,213);font:12px;");
    EXPECT_EQ(icon(), frame2);
    b.setSelected(false);
    EXPECT_EQ(b.textStyle(), "color: rgb(136,136,136);font:12px;");
    EXPECT_EQ(icon(), frame1);
}

} // namespace
