// The icon label and card family and the captioned image button: each
// member's answer to a press, a hover and a leave while selected or not (its
// signal and its background picture), and the tile's frames, signal order
// and image replacement. Events are sent straight to the widgets.
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/buttons/C_Button_Text.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/iconlabels/C_Icon_Button.h"
#include "widgets/kit/iconlabels/C_Icon_Label.h"
#include "widgets/kit/iconlabels/C_Icon_Label_A.h"
#include "widgets/kit/iconlabels/C_Icon_Label_B.h"
#include "widgets/kit/iconlabels/C_Icon_Label_C.h"
#include "widgets/kit/iconlabels/C_select_card.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

// The family tests build a widget, bring it to a selected or unselected state, send synthetic
// events and compare the signal counts and the background texture with the resource files. Member
// hides the concrete class behind callables, so one loop can drive four classes that share no
// typed interface here. The tile tests instead write coloured strips into a temporary directory
// and compare the shown pixmap with a frame cut from the same strip. Tests here call
// VoqInitResources before they build a widget or load a ":/images" picture.
void VoqInitResources();

namespace {

// The picture the widget's background brush shows ("" for none).
QString Background(QWidget *w, const QStringList &candidates)
{
    // A brush without a texture, such as a plain colour, gives a null pixmap and so a null image,
    // which is reported as "".
    const QImage shown = w->palette().brush(w->backgroundRole()).texture().toImage();
    if (shown.isNull())
        return QString();
    for (const QString &path : candidates) {
        // QImage equality also compares the pixel format, so the file is converted to the format
        // of the shown image first; without that, equal pictures could differ.
        if (QImage(path).convertToFormat(shown.format()) == shown)
            return path;
    }
    // A picture outside the candidates gives "?", which matches neither a path nor "", so an
    // unexpected background fails instead of passing for none.
    return "?";
}

const QString kOut = ":/images/button_A_out.png";
const QString kOn = ":/images/button_A_on.png";
const QString kSel = ":/images/button_A_select.png";
const QString kMid = ":/images/middle_centre_bg.png";
const QString kCard = ":/images/select_from_card_bg.png";
const QString kCardOn = ":/images/select_from_card_on_bg.png";
const QString kCardSel = ":/images/select_from_card_selectbg.png";

// One member, built fresh, with its select call, its id signal and its pictures.
struct Member {
    QString name;
    // The widget comes back without a parent, so the caller has to delete it.
    std::function<QWidget *()> make;
    std::function<void(QWidget *)> select;
    std::function<std::unique_ptr<QSignalSpy>(QWidget *)> log;
};

// T has to be named at the call, which lets a plain lambda convert to the std::function parameter.
// The casts back to T are valid only for a widget made by the same Member's make.
template <class T>
Member IdMember(const QString &name, std::function<T *()> make)
{
    return {name, [make] { return make(); }, [](QWidget *w) { static_cast<T *>(w)->select(); },
            [](QWidget *w) { return std::make_unique<QSignalSpy>(static_cast<T *>(w), &T::clicked); }};
}

TEST(IconLabelFamily, PressHoverAndLeaveFollowTheSelection)
{
    VoqInitResources();
    ASSERT_FALSE(QPixmap(kOut).isNull()) << "the generator draws the family's pictures";
    const QStringList all = {kOut, kOn, kSel, kMid, kCard, kCardOn, kCardSel};
    const Member a = IdMember<C_Icon_Label_A>("A", [] { return new C_Icon_Label_A("a", 7); });
    const Member b = IdMember<C_Icon_Label_B>("B", [] { return new C_Icon_Label_B("b", 7); });
    const Member c = IdMember<C_Icon_Label_C>("C", [] { return new C_Icon_Label_C("c", 7); });
    const Member card = IdMember<C_select_card>("card", [] { return new C_select_card(7); });
    enum Event { PressIt, EnterIt, LeaveIt };
    struct Case {
        const Member *member;
        bool selected;
        Event event;
        int emitted;       // clicked(int) emissions, each with the id 7
        QString picture;   // background after the event
    };
    // B is the odd one out: a press emits even while it is selected, and a hover leaves it on
    // kMid. An unselected card is still "" after a press because no background has been set by
    // then, while a leave gives it kCard.
    const Case cases[] = {
        {&a, false, PressIt, 1, kOut},   {&a, true, PressIt, 0, kSel},  {&a, false, EnterIt, 0, kOn},
        {&a, true, EnterIt, 0, kSel},    {&a, false, LeaveIt, 0, kOut}, {&a, true, LeaveIt, 0, kSel},
        {&b, false, PressIt, 1, kMid},   {&b, true, PressIt, 1, kSel},  {&b, false, EnterIt, 0, kMid},
        {&b, false, LeaveIt, 0, kMid},   {&b, true, LeaveIt, 0, kSel},
        {&c, false, PressIt, 1, kOut},   {&c, true, PressIt, 0, kSel},  {&c, false, EnterIt, 0, kOn},
        {&c, true, EnterIt, 0, kSel},    {&c, true, LeaveIt, 0, kSel},
        {&card, false, PressIt, 1, ""},  {&card, true, PressIt, 0, kCardSel}, {&card, false, EnterIt, 0, kCardOn},
        {&card, true, EnterIt, 0, kCardSel}, {&card, false, LeaveIt, 0, kCard}, {&card, true, LeaveIt, 0, kCardSel},
    };
    for (const Case &t : cases) {
        // Each row gets its own widget, so no selection or picture carries over from the row
        // before.
        std::unique_ptr<QWidget> w(t.member->make());
        if (t.selected)
            t.member->select(w.get());
        // The spy starts after select, so the count covers the event alone. Declared after the
        // widget, it is also destroyed before it.
        auto log = t.member->log(w.get());
        switch (t.event) {
        // Press and release both fall inside the count, so an expected 1 also rules out a second
        // emission on the release.
        case PressIt: QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(2, 2)); QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(2, 2)); break;
        case EnterIt: Enter(w.get()); break;
        case LeaveIt: Leave(w.get()); break;
        }
        const QString where = t.member->name + (t.selected ? " selected" : " unselected") + " event " +
                              QString::number(t.event);
        EXPECT_EQ(log->count(), t.emitted) << where.toStdString();
        // An EXPECT does not stop the row, so this guard keeps last() from being called on an
        // empty list.
        if (log->count() > 0) {
            EXPECT_EQ(log->last().value(0).toInt(), 7) << where.toStdString();
        }
        EXPECT_EQ(Background(w.get(), all), t.picture) << where.toStdString();
    }
}

TEST(IconLabelFamily, UnselectingRestoresThePressAndTheCurrentId)
{
    VoqInitResources();
    C_Icon_Label_A label("a", 1);
    QSignalSpy clicks(&label, &C_Icon_Label_A::clicked);
    label.select();
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.count(), 0);
    // The id changes while presses are silent. The press after unselect reports 42 and not 1, so
    // the id sent is the one held at the press.
    label.setId(42);
    label.unselect();
    // The picture goes back to kOut on unselect itself, with no leave event needed.
    EXPECT_EQ(Background(&label, {kOut, kSel}), kOut);
    QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(2, 2));
    // This is an ASSERT because the next line reads the last emission, which needs a non-empty
    // list.
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.last().value(0).toInt(), 42);
    // A card shows nothing until it is unselected or left.
    C_select_card card(3);
    EXPECT_EQ(Background(&card, {kCard}), "");
    card.unselect();
    EXPECT_EQ(Background(&card, {kCard}), kCard);
}

TEST(IconLabelFamily, MenuEntryAndButtonClickOnThePressAndGreyOnHover)
{
    VoqInitResources();
    C_Icon_Label entry(QString::fromUtf8("退出"));
    C_Icon_Button button(QString::fromUtf8("退出"));
    EXPECT_EQ(entry.height(), 20);
    EXPECT_EQ(entry.iconLabel()->size(), QSize(18, 18));
    QSignalSpy entryClicks(&entry, &C_Icon_Label::clicked);
    QSignalSpy buttonClicks(&button, &C_Icon_Button::clicked);
    QAbstractButton *asButton = &button;
    // C_Icon_Button's clicked is a signal apart from the inherited one. Watching both shows that a
    // full press and release raises the first once and the inherited one not at all.
    QSignalSpy ownClicks(asButton, &QAbstractButton::clicked);
    QTest::mousePress(&entry, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(2, 2));
    // The counts are read before any release is sent, which ties the emission to the press; the
    // same counts after the releases show nothing was added.
    EXPECT_EQ(entryClicks.count(), 1);
    EXPECT_EQ(buttonClicks.count(), 1) << "the press alone";
    QTest::mouseRelease(&entry, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(entryClicks.count(), 1);
    EXPECT_EQ(buttonClicks.count(), 1) << "the release emits nothing";
    EXPECT_EQ(ownClicks.count(), 0) << "the push button's own click handling never runs";
    for (QWidget *w : {static_cast<QWidget *>(&entry), static_cast<QWidget *>(&button)}) {
        Enter(w);
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(219, 219, 219));
        Leave(w);
        EXPECT_EQ(w->palette().color(QPalette::Window), QColor(237, 237, 237));
    }
}

TEST(IconLabelFamily, TextsShowAsTheirMemberSaysAndServerTextsAsWritten)
{
    VoqInitResources();
    C_Icon_Label_A a("x", 1);
    a.setText("<b>A&B</b>");
    // Label A builds rich text around its caption, so the caption has to be escaped: "<b>" becomes
    // "&lt;b&gt;" and "&" becomes "&amp;". Label B below keeps the raw string and relies on the
    // PlainText format to show the tags literally.
    EXPECT_EQ(a.textLabel()->text(),
              "<font color='#11437d' style=' font-weight:600; font-size:14px; '>&lt;b&gt;A&amp;B&lt;/b&gt;</font>");
    C_Icon_Label_B b("x", 1);
    b.setText("<b>B</b>");
    EXPECT_EQ(b.textLabel()->text(), "<b>B</b>");
    EXPECT_EQ(b.textLabel()->textFormat(), Qt::PlainText);
    C_Icon_Label_C c("x", 1);
    EXPECT_EQ(c.width(), 125);
    C_select_card card(1);
    EXPECT_EQ(card.textLabel()->text(), QString::fromUtf8("选项A"));
    EXPECT_EQ(card.size(), QSize(80, 34));
}

// ----- captioned image button --------------------------------------------------

class TileFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        VoqInitResources();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no strip is written to
        // an invalid directory.
        ASSERT_TRUE(dir.isValid());
    }
    // A strip of n frames of 20 x 20, frame k in its own shade, saved as a file.
    QString Strip(int n, const QString &name)
    {
        QList<QColor> colours;
        // Frame 1 is (0, 255, 100), frame 2 (40, 215, 100), frame 3 (80, 175, 100). The channels
        // stay in range up to seven frames, where i = 6 gives (240, 15, 100); an eighth would ask
        // for 280.
        for (int i = 0; i < n; ++i)
            colours << QColor(40 * i, 255 - 40 * i, 100);
        const QString path = dir.path() + "/" + name;
        ColourStrip(colours, 20, 20).save(path);
        return path;
    }
    // GoogleTest builds a new fixture for each test, so the directory starts empty and is removed
    // with its strips afterwards.
    QTemporaryDir dir;
};

// Frames count from 1, as tile states do. For a strip 60 wide with 3 frames, w is 20 and n = 2
// copies columns 20 to 39. The fixed format matters because image equality includes it.
QImage Frame(const QString &strip, int n, int frames)
{
    const QImage whole(strip);
    const int w = whole.width() / frames;
    return whole.copy((n - 1) * w, 0, w, whole.height()).convertToFormat(QImage::Format_ARGB32);
}

TEST_F(TileFixture, StatesOutsideTheConstructorsFrameCountShowFrameOne)
{
    const QString strip = Strip(3, "tile.png");
    C_Button_Text tile(3, strip, QString::fromUtf8("场景"));
    EXPECT_EQ(tile.size(), QSize(60, 60));
    EXPECT_EQ(tile.imageButton()->size(), QSize(20, 20)) << "one frame";
    EXPECT_EQ(tile.captionLabel()->text(), QString::fromUtf8("场景"));
    struct Case {
        int state;
        int frame;
    };
    for (const Case c : {Case{0, 1}, Case{-1, 1}, Case{4, 1}, Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
        tile.setState(c.state);
        EXPECT_EQ(Shown(tile.imageButton()), Frame(strip, c.frame, 3)) << c.state;
    }
    // After another count is given by setImage, the constructor's count still clamps.
    const QString wide = Strip(5, "wide.png");
    ASSERT_TRUE(tile.setImage(wide, 5));
    // State 5 exists in the new strip but exceeds the 3 given to the constructor, so frame 1
    // shows. State 3 is within both counts and shows columns 40 to 59 of the 100 wide strip.
    tile.setState(5);
    EXPECT_EQ(Shown(tile.imageButton()), Frame(wide, 1, 5));
    tile.setState(3);
    EXPECT_EQ(Shown(tile.imageButton()), Frame(wide, 3, 5));
}

TEST_F(TileFixture, AClickSendsClickedThenTheIdAndAReplacedButtonIsCutOff)
{
    const QString strip = Strip(3, "tile.png");
    C_Button_Text tile(3, strip, "t");
    QStringList order;
    // Both handlers append to one list, which records the order between the two signals; separate
    // spies would give only their counts.
    QObject::connect(&tile, &C_Button_Text::clicked, [&] { order << "clicked"; });
    QObject::connect(&tile, &C_Button_Text::id_clicked, [&](int id) { order << QString("id %1").arg(id); });
    QTest::mouseClick(tile.imageButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(order, QStringList({"clicked", "id 0"})) << "the id is 0 until an owner sets one";
    tile.setId(9);
    // QPointer turns null when the button is destroyed, so the replacement can be checked without
    // touching a dangling pointer.
    QPointer<My_button> old = tile.imageButton();
    // A picture that does not load changes nothing.
    EXPECT_FALSE(tile.setImage(dir.path() + "/missing.png", 2));
    EXPECT_EQ(tile.imageButton(), old.data());
    order.clear();
    QTest::mouseClick(tile.imageButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(order, QStringList({"clicked", "id 9"}));
    // A picture that loads replaces the button; the old one is gone.
    ASSERT_TRUE(tile.setImage(Strip(2, "two.png"), 2));
    // No event loop runs between setImage and this check, so the old button has to be deleted
    // within the call and not later.
    EXPECT_TRUE(old.isNull());
    order.clear();
    QTest::mouseClick(tile.imageButton(), Qt::LeftButton, {}, QPoint(2, 2));
    // The new button has to be connected like the old one, and the id survives because the tile
    // keeps it across the replacement.
    EXPECT_EQ(order, QStringList({"clicked", "id 9"}));
    EXPECT_TRUE(tile.setHint("<b>hint</b>"));
    EXPECT_TRUE(tile.setClickable(false));
    order.clear();
    QTest::mouseClick(tile.imageButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(order.isEmpty()) << "not clickable";
}

TEST_F(TileFixture, APictureThatDoesNotLoadLeavesAButtonThatStillClicks)
{
    C_Button_Text tile(3, dir.path() + "/missing.png", "t");
    // The click below needs a real button, so a null one ends the test here.
    ASSERT_NE(tile.imageButton(), nullptr);
    QSignalSpy clicks(&tile, &C_Button_Text::clicked);
    QTest::mouseClick(tile.imageButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.count(), 1);
}

} // namespace
