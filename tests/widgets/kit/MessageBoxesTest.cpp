// The program's own confirmation boxes: what exec() answers for each button,
// the message width, where the box opens, what the name field lets through,
// and the frame each box shows: its panel's widgets, where they lie, in which
// order they stack, and the colours of the band, the panel and the veil.

#include "support/AnsweringAsker.h"
#include "support/QStringPrinter.h"
#include "widgets/kit/boxes/MyMsgBox.h"
#include "widgets/kit/boxes/MyMsgBox_A.h"
#include "widgets/kit/boxes/MyMsgBox_A_Input.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"
#include "widgets/kit/windows/ScreenBlending.h"

#include "widgets/kit/KitTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QValidator>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Clicks the button that `pick` names once the box runs modally.
template <class Box>
int ExecClicking(Box &box, std::function<QWidget *(Box &)> pick)
{
    // The timer must be set before exec(), which blocks: a zero timeout fires once an event loop
    // runs, and here that is the loop inside exec(). The button is picked at that moment, and with
    // the box as context the call is dropped if the box is gone first.
    QTimer::singleShot(0, &box, [&box, pick] { QTest::mouseClick(pick(box), Qt::LeftButton, {}, QPoint(2, 2)); });
    return box.exec();
}

// The panel's own widgets in stacking order (the last lies on top): each one's
// class and its rectangle in the box.
QStringList PanelWidgets(const QWidget *box, const QWidget *panel)
{
    QStringList rows;
    // Qt keeps the children of a widget in stacking order and moves a raised one to the end, so
    // the plain list order shows what covers what. Deeper descendants are left out.
    for (const QWidget *child : panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // mapTo needs `box` to be an ancestor of the child. Passing the panel itself as `box`
        // gives places relative to the panel, which makes frames with different surroundings
        // comparable.
        const QPoint at = child->mapTo(box, QPoint(0, 0));
        rows << QStringLiteral("%1 %2,%3 %4x%5")
                    .arg(child->metaObject()->className())
                    .arg(at.x())
                    .arg(at.y())
                    .arg(child->width())
                    .arg(child->height());
    }
    return rows;
}

// The screen's answer for the boxes made while it lives.
class BlendingAnswer
{
public:
    // The answer is shared by the whole program, so it has to be set before the box under test is
    // constructed.
    explicit BlendingAnswer(bool blends) { ScreenBlending::SetAnswer(blends); }
    // This clears the answer and does not bring back an earlier one, so two of these objects must
    // not be nested.
    ~BlendingAnswer() { ScreenBlending::SetAnswer(std::nullopt); }
    // A copy would clear the shared answer at its own end while the first object still counts on
    // it.
    BlendingAnswer(const BlendingAnswer &) = delete;
    BlendingAnswer &operator=(const BlendingAnswer &) = delete;
};

// The panel's top left corner on the screen, once the box is shown and laid out.
QPoint PanelOnScreen(QDialog *box, QWidget *panel)
{
    // The place is known only after the show and its pending events have been handled, so callers
    // must read sizes and pictures after this call too.
    box->show();
    QApplication::processEvents();
    // For a top-level window pos() includes the window frame, so the sum is right for a box that
    // has no system frame.
    return box->pos() + panel->mapTo(box, QPoint(0, 0));
}

} // namespace

TEST(MessageBoxes, ExecIsOneOnlyForOk)
{
    {
        MyMsgBox box(400, 240);
        // The box type is spelled out because a lambda cannot be matched to the std::function
        // parameter when the template argument is deduced.
        EXPECT_EQ(ExecClicking<MyMsgBox>(box, [](MyMsgBox &b) { return (QWidget *)b.okButton(); }), 1);
    }
    {
        MyMsgBox box(400, 240);
        EXPECT_EQ(ExecClicking<MyMsgBox>(box, [](MyMsgBox &b) { return (QWidget *)b.cancelButton(); }), 0);
    }
    {
        MyMsgBox box(400, 240);
        // Closing counts as declining: the same 0 as the cancel button.
        EXPECT_EQ(ExecClicking<MyMsgBox>(box, [](MyMsgBox &b) { return (QWidget *)b.closeButton(); }), 0);
    }
    {
        MyMsgBox_A box(400, 188);
        EXPECT_EQ(ExecClicking<MyMsgBox_A>(box, [](MyMsgBox_A &b) { return (QWidget *)b.okButton(); }), 1);
    }
    {
        MyMsgBox_A box(400, 188);
        EXPECT_EQ(ExecClicking<MyMsgBox_A>(box, [](MyMsgBox_A &b) { return (QWidget *)b.closeButton(); }), 0);
    }
}

TEST(MessageBoxes, AnAnswererAnswersWithTheTextsShown)
{
    // The asker answers with a button index, while exec() answers with 1 or 0, so the two run
    // opposite ways: index 0, the first button, makes exec() return 1, and both index 1 and the -1
    // of no button make it return 0.
    AnsweringAsker asker(0);
    MyMsgBox_A box(400, 188);
    box.setText("下载场景", "第一行", "第二行");
    // An empty text stands for the standard caption, so the second button is offered as "取消".
    box.setButtonTexts("充值", "");
    EXPECT_EQ(box.exec(), 1);
    // ASSERT ends the test here if no question was recorded, since the next lines index into the
    // list.
    ASSERT_EQ(asker.questions().size(), 1);
    EXPECT_EQ(asker.questions()[0].text, QString("第一行\n第二行"));
    EXPECT_EQ(asker.questions()[0].buttons, (QStringList{"充值", "取消"}));
    asker.SetAnswer(1);
    EXPECT_EQ(box.exec(), 0);
    asker.SetAnswer(-1);
    EXPECT_EQ(box.exec(), 0);
}

TEST(MessageBoxes, MessageWidthIsEightPixelsAGbkByteUpToTheBox)
{
    MyMsgBox box(400, 240);
    box.setText("t", "下载");  // two ideographs: four GBK bytes
    EXPECT_EQ(box.messageLabel()->width(), 32);
    box.setText("t", "abc");
    EXPECT_EQ(box.messageLabel()->width(), 24);
    // Sixty ideographs are 120 GBK bytes and would need 960 pixels. The label stops at 340, which
    // is 60 less than the box's width, and wraps instead.
    box.setText("t", QString(60, QChar(0x4E0B)));
    EXPECT_EQ(box.messageLabel()->width(), 340);
    EXPECT_TRUE(box.messageLabel()->wordWrap());

    box.setButtonTexts("", "不了");
    EXPECT_EQ(box.okButton()->text(), QString("确定"));
    EXPECT_EQ(box.cancelButton()->text(), QString("不了"));
}

TEST(MessageBoxes, PlacementIsCentredOnTheWindowAndClampedToTheScreen)
{
    const QRect screen(0, 0, 1600, 900);
    struct Case
    {
        // Top left corner of the window the box opens over. Centring adds (360, 255), which is
        // what a 400x240 box gets within 1120x750: (1120 - 400) / 2 and (750 - 240) / 2.
        QPoint corner;
        // Each axis is clamped by itself. For the corner (1500, 10), x would be 1860 and is held
        // at 1600 - 400 = 1200, while y stays 10 + 255 = 265.
        QPoint expected;
    } cases[] = {
        {{100, 50}, {100 + 360, 50 + 255}},
        {{-500, 10}, {0, 265}},
        {{10, -600}, {370, 0}},
        {{1500, 10}, {1200, 265}},
        {{10, 800}, {370, 660}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MyMsgBox::PlaceOnScreen(c.corner, 400, 240, screen), c.expected) << c.corner.x() << "," << c.corner.y();
}

TEST(MessageBoxes, TheNameFieldTakesIdeographsLettersDigitsAndUnderscores)
{
    MyMsgBox_A_Input box(400, 188);
    const QValidator *validator = box.inputField()->validator();
    ASSERT_NE(validator, nullptr);
    struct Case
    {
        QString text;
        // Three characters are Intermediate, not Invalid, because the user must be able to type on
        // to the fourth. A forbidden character or a 19th one can't be mended by typing on and is
        // Invalid at once.
        QValidator::State state;
    } cases[] = {
        {"我的全景_01", QValidator::Acceptable}, {"abcd", QValidator::Acceptable},
        {"abc", QValidator::Intermediate},     {"a b c d", QValidator::Invalid},
        {"ab-cd", QValidator::Invalid},        {"名称，好", QValidator::Invalid},
        {QString(19, 'a'), QValidator::Invalid},
    };
    for (const Case &c : cases) {
        // validate() takes its text and position by reference and may change them, so it gets
        // copies.
        QString text = c.text;
        int pos = 0;
        EXPECT_EQ(validator->validate(text, pos), c.state) << c.text.toStdString();
    }
    EXPECT_EQ(box.inputField()->maxLength(), 18);
    EXPECT_TRUE(box.secondLabel()->isHidden());
    // Text set by the program is not held back by the validator, which lets blanks in. text()
    // trims the ends and keeps the blank in the middle.
    box.inputField()->setText("  新 名称  ");
    EXPECT_EQ(box.text(), QString("新 名称"));
}

TEST(MessageBoxes, EachBoxShowsItsFrameWhereItAlwaysHas)
{
    MyMsgBox box(400, 240);
    box.setText("t", "下载");
    MyMsgBox_A boxA(400, 188);
    boxA.setText("t", "第一行", "第二行");
    MyMsgBox_A_Input input(400, 188);
    input.setText("t", "改名", "");
    struct Case
    {
        const char *name;
        QDialog *box;
        QWidget *panel;
        // MyMsgBox is its 400x240 panel with 5 pixels on every side, hence 410x250. The other two
        // are as large as their veil, with the panel somewhere inside.
        QSize size;
        // Rows as PanelWidgets writes them, lowest widget first, so a change in creation or
        // raising order fails as well as a moved widget. The 32 pixel message label of MyMsgBox is
        // centred in the panel: 5 + (400 - 32) / 2 = 189.
        QStringList widgets;
        // Box points and the colour shown there: on the band, on the panel, and beside
        // the panel (the shadow, the veil).
        QList<QPair<QPoint, QColor>> colours;
    } cases[] = {
        {"MyMsgBox",
         &box,
         box.messageLabel()->parentWidget(),
         QSize(410, 250),
         {"QWidget 5,5 400x30", "QLabel 5,5 400x30", "QLabel 189,99 32x19", "QWidget 5,35 400x148",
          "MyButtonAlphaBack 216,183 140x40", "MyButtonAlphaBack 54,183 140x40", "My_button 369,10 31x24"},
         {{QPoint(20, 15), QColor(20, 172, 213)}, {QPoint(20, 240), QColor(255, 255, 255)},
          {QPoint(2, 2), QColor(0, 0, 0, 31)}}},
        {"MyMsgBox_A",
         &boxA,
         boxA.panel(),
         QSize(1120, 750),
         {"QWidget 360,305 400x30", "QLabel 360,305 400x30", "QWidget 360,335 400x25", "QLabel 360,360 400x18",
          "QLabel 360,380 400x18", "MyButtonAlphaBack 454,425 78x32", "MyButtonAlphaBack 583,425 78x32",
          "My_button 724,310 31x24"},
         {{QPoint(380, 315), QColor(20, 172, 213)}, {QPoint(380, 480), QColor(255, 255, 255)},
          {QPoint(100, 100), QColor(2, 2, 2, 125)}}},
        // The field stands in the second line's place; the hidden line was never laid out.
        {"MyMsgBox_A_Input",
         &input,
         input.panel(),
         QSize(1120, 750),
         {"QWidget 360,305 400x30", "QLabel 360,305 400x30", "QWidget 360,335 400x25", "QLabel 360,360 400x18",
          "QLabel 360,305 400x30", "MyButtonAlphaBack 454,425 78x32", "MyButtonAlphaBack 583,425 78x32",
          "My_button 724,310 31x24", "FormMyDialog_LineEdit_C 456,380 208x30"},
         {{QPoint(380, 315), QColor(20, 172, 213)}, {QPoint(380, 480), QColor(255, 255, 255)},
          {QPoint(100, 100), QColor(2, 2, 2, 125)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.box->show();
        QApplication::processEvents();
        EXPECT_EQ(c.box->size(), c.size);
        const QStringList shown = PanelWidgets(c.box, c.panel);
        EXPECT_EQ(shown, c.widgets) << shown.join("\n").toStdString();
        const QImage picture = c.box->grab().toImage();
        // Names in HexArgb form include the alpha, which is what tells a shadow from opaque black:
        // QColor(0, 0, 0, 31) reads "#1f000000".
        for (const auto &point : c.colours)
            EXPECT_EQ(picture.pixelColor(point.first).name(QColor::HexArgb), point.second.name(QColor::HexArgb))
                << point.first.x() << "," << point.first.y();
        c.box->hide();
    }
}

TEST(MessageBoxes, OnlyAnX11ScreenWithoutACompositingManagerCannotBlend)
{
    const struct Case
    {
        const char *platform;
        bool managerRunning;
        bool blends;
    } cases[] = {
        {"xcb", true, true}, {"xcb", false, false}, {"offscreen", false, true}, {"wayland", false, true},
    };
    for (const Case &c : cases) {
        // Counts the calls of the callback: the question about a compositing manager may be put
        // once on "xcb" and not at all on the other platforms.
        int asked = 0;
        const bool blends = ScreenBlending::Blends(c.platform, [&] {
            ++asked;
            return c.managerRunning;
        });
        EXPECT_EQ(blends, c.blends) << c.platform << " " << c.managerRunning;
        EXPECT_EQ(asked, QString(c.platform) == "xcb" ? 1 : 0) << c.platform;
    }
}

// Where the screen cannot blend, a box has no shadow or veil to show black:
// it is its panel within a grey line, the panel where the blended box shows
// it, with the same widgets in the same places.
TEST(MessageBoxes, WithoutBlendingABoxIsItsPanelWithinALine)
{
    // What is kept of a box after it is gone, so that a blended and a flat one can be compared
    // side by side.
    struct Shown
    {
        bool blended;
        bool translucent;
        QSize size;
        // In screen coordinates, since the two boxes have different outer sizes and their own
        // corners differ.
        QPoint panel;
        QStringList widgets;
        QImage picture;
    };
    enum Kind { Box, BoxA, BoxAInput };
    auto show = [](Kind kind, bool blends) {
        // Declared before the box, so the answer is in place when the constructor runs and is
        // cleared only after the box has been destroyed.
        BlendingAnswer answer(blends);
        std::unique_ptr<QDialog> box;
        QWidget *panel = nullptr;
        bool blended = false;
        if (kind == Box) {
            auto *b = new MyMsgBox(400, 240);
            b->setText("t", "下载");
            panel = b->panel();
            // Read here, through the concrete type, because the QDialog pointer that takes over
            // the box offers neither panel() nor blended().
            blended = b->blended();
            box.reset(b);
        } else {
            auto *b = kind == BoxA ? new MyMsgBox_A(400, 188) : new MyMsgBox_A_Input(400, 188);
            b->setText("t", "第一行", "第二行");
            panel = b->panel();
            blended = b->blended();
            box.reset(b);
        }
        Shown shown;
        shown.blended = blended;
        shown.translucent = box->testAttribute(Qt::WA_TranslucentBackground);
        // This call shows the box and lays it out, so it has to come before the size, the widgets
        // and the picture are read.
        shown.panel = PanelOnScreen(box.get(), panel);
        shown.size = box->size();
        // Places are taken relative to the panel, which leaves out the veil, shadow or line around
        // it.
        shown.widgets = PanelWidgets(panel, panel);
        shown.picture = box->grab().toImage();
        box->hide();
        return shown;
    };
    const struct Case
    {
        const char *name;
        Kind kind;
        // The panel plus a line one pixel wide on each side: 400 + 2 by 240 + 2, or by 188 + 2.
        QSize size;
    } cases[] = {{"MyMsgBox", Box, QSize(402, 242)},
                 {"MyMsgBox_A", BoxA, QSize(402, 190)},
                 {"MyMsgBox_A_Input", BoxAInput, QSize(402, 190)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Shown blended = show(c.kind, true);
        const Shown flat = show(c.kind, false);
        EXPECT_TRUE(blended.blended);
        EXPECT_TRUE(blended.translucent);
        EXPECT_FALSE(flat.blended);
        EXPECT_FALSE(flat.translucent);
        EXPECT_EQ(flat.size, c.size);
        // Leaving out the shadow or veil must not shift the panel for the user, though the window
        // around it starts elsewhere.
        EXPECT_EQ(flat.panel, blended.panel);
        EXPECT_EQ(flat.widgets, blended.widgets) << flat.widgets.join("\n").toStdString();
        // The line at every corner, opaque; the band and the panel inside it.
        const QColor line(170, 170, 170);
        for (const QPoint &corner : {QPoint(0, 0), QPoint(c.size.width() - 1, 0), QPoint(0, c.size.height() - 1),
                                     QPoint(c.size.width() - 1, c.size.height() - 1)})
            EXPECT_EQ(flat.picture.pixelColor(corner).name(QColor::HexArgb), line.name(QColor::HexArgb))
                << corner.x() << "," << corner.y();
        EXPECT_EQ(flat.picture.pixelColor(20, 10).name(QColor::HexArgb), QColor(20, 172, 213).name(QColor::HexArgb));
        // Six rows up from the lower edge, row 236 of 242 or 184 of 190, lies inside the line and
        // below the buttons, on the bare panel.
        EXPECT_EQ(flat.picture.pixelColor(20, c.size.height() - 6).name(QColor::HexArgb),
                  QColor(255, 255, 255).name(QColor::HexArgb));
    }
}

TEST(MessageBoxes, TheVeilHoldsThePanelWhereTheUnveiledBoxStands)
{
    // The odd measures 401, 99 and 321 matter: they leave half pixels when centred, and there the
    // calculation and the real layout could round differently.
    const QSize sizes[] = {{400, 188}, {401, 99}, {321, 500}, {300, 440}};
    for (const QSize &size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        BlendingAnswer answer(true);
        MyMsgBox_A box(size.width(), size.height());
        box.show();
        QApplication::processEvents();
        // PanelInVeil works from the two measures alone, without a box, so it must agree with
        // where the shown box really puts its panel.
        EXPECT_EQ(box.panel()->mapTo(&box, QPoint(0, 0)), MyMsgBox_A::PanelInVeil(size.width(), size.height()));
        box.hide();
    }
}
