// The older kit's table parts: the file item row (its cut names per mode,
// its check box column, its icon, its texts handing their clicks up), the
// table bar label, the tab item's looks and clicks, and the table cell that
// fits its widget to the column. Events are sent straight to the widgets.
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/tables/C_IconText.h"
#include "widgets/kit/tables/C_TBar.h"
#include "widgets/kit/tables/C_Table_Item.h"
#include "widgets/kit/tables/PK_Label.h"
#include "widgets/kit/tables/PK_tableBar.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

// The tests set up a table part, send it events or a width, and read back label texts, palette
// textures, style sheets and signal counts. Expected cut texts are computed with the application
// font instead of being written out, so they follow the font in use. Several tests keep one widget
// through a whole sequence, so their later checks depend on the earlier steps. A C_Table_Item
// hands its width on to the label or C_IconText row it holds, which joins the cell tests to the
// row tests.
void VoqInitResources();

namespace {

const QString kLongName = QString::fromUtf8("客厅与餐厅一体的现代简约风格样板间最终版本模型文件.skp");
const QString kLongSize = QString::fromUtf8("文件大小一百二十八点五兆字节再加上附带的贴图");

int TextWidth(const QString &text)
{
    return QFontMetrics(QApplication::font()).horizontalAdvance(text);
}

// A text that fits comes back unchanged; a longer one ends in the single character U+2026, which
// the tests look for.
QString Cut(const QString &text, int width)
{
    return QFontMetrics(QApplication::font()).elidedText(text, Qt::ElideRight, width);
}

TEST(FileItemRow, EachModeCutsItsTextsToTheWidthTheListGives)
{
    // Were either text to fit in 145 pixels, eliding would return it whole and the cut cases would
    // prove nothing.
    ASSERT_GT(TextWidth(kLongName), 145);
    ASSERT_GT(TextWidth(kLongSize), 145);
    struct Case {
        int mode;
        QString name;  // what the name label shows after a width of 200
        QString size;  // what the size label shows
    };
    // From a width of 200, mode 0 leaves both texts 145 (200 - 55). Mode 1 leaves the name 125
    // (200 - 75) and the size whole, and mode 2 cuts neither.
    const Case cases[] = {
        {0, Cut(kLongName, 145), Cut(kLongSize, 145)},
        {1, Cut(kLongName, 125), kLongSize},
        {2, kLongName, kLongSize},
    };
    for (const Case &c : cases) {
        C_IconText row(c.mode);
        row.setName(kLongName);
        row.setSize(kLongSize);
        EXPECT_EQ(row.nameLabel()->text(), kLongName) << "unshortened until a width comes";
        row.setItemWidth(200);
        EXPECT_EQ(row.nameLabel()->text(), c.name) << c.mode;
        EXPECT_EQ(row.sizeLabel()->text(), c.size) << c.mode;
        if (c.mode != 2) {
            EXPECT_TRUE(row.nameLabel()->text().endsWith(QChar(0x2026))) << c.mode;
            EXPECT_LE(TextWidth(row.nameLabel()->text()), c.mode == 0 ? 145 : 125);
        }
        // The underline wraps the cut name, and taking it off brings the cut name back, not the
        // full one.
        row.setUnderlined(true);
        EXPECT_EQ(row.nameLabel()->text(), "<u>" + c.name + "</u>") << c.mode;
        row.setUnderlined(false);
        EXPECT_EQ(row.nameLabel()->text(), c.name) << c.mode;
    }
}

TEST(FileItemRow, UnderliningBeforeAnyWidthKeepsTheWholeName)
{
    C_IconText row(1);
    row.setName(kLongName);
    row.setUnderlined(true);
    EXPECT_EQ(row.nameLabel()->text(), "<u>" + kLongName + "</u>");
}

TEST(FileItemRow, AReleaseOnAnyTextClicksOnceAndTheRowHandlesEachEventOnce)
{
    // The overrides record the event without calling the base class, so the base handlers cannot
    // add clicks of their own. An event delivered twice would appear twice in seen.
    class CountingRow : public C_IconText
    {
    public:
        using C_IconText::C_IconText;
        QStringList seen;

    protected:
        void enterEvent(QEvent *) override { seen << "enter"; }
        void leaveEvent(QEvent *) override { seen << "leave"; }
        void mousePressEvent(QMouseEvent *) override { seen << "press"; }
        void mouseReleaseEvent(QMouseEvent *) override { seen << "release"; }
    };
    CountingRow row(0);
    QSignalSpy clicks(&row, &C_IconText::clicked);
    for (PK_Label *label : {row.nameLabel(), row.sizeLabel(), row.detailLabel()}) {
        row.seen.clear();
        const int before = clicks.count();
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(clicks.count(), before) << "a press alone";
        Enter(label);
        Leave(label);
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(2, 2));
        EXPECT_EQ(clicks.count(), before + 1);
        EXPECT_EQ(row.seen, QStringList({"press", "enter", "leave", "release"}));
    }
}

TEST(FileItemRow, TheCheckBoxColumnAndTheIcon)
{
    VoqInitResources();
    C_IconText row(1);
    EXPECT_EQ(row.mainGrid()->columnMinimumWidth(0), 20) << "room for the hidden box";
    // The row itself is not shown here, so isVisible() would be false either way; isVisibleTo asks
    // whether the box would appear along with the row.
    EXPECT_FALSE(row.checkBox()->isVisibleTo(&row));
    row.setCheckable(true);
    EXPECT_TRUE(row.checkBox()->isVisibleTo(&row));
    row.setCheckable(false);
    EXPECT_FALSE(row.checkBox()->isVisibleTo(&row));
    // The reserved 20 applies only until the box is first switched: turning it off again drops the
    // column to 0.
    EXPECT_EQ(row.mainGrid()->columnMinimumWidth(0), 0);

    C_IconText textOnly(2);
    textOnly.setCheckable(true);
    EXPECT_FALSE(textOnly.checkBox()->isVisibleTo(&textOnly)) << "no box in a text-only row";
    EXPECT_EQ(textOnly.cursor().shape(), Qt::PointingHandCursor);

    row.setIconFile(":/images/pavrik.ico");
    ASSERT_FALSE(row.iconPicture().isNull());
    EXPECT_EQ(row.iconPicture().size(), QSize(32, 32));
    // The cache key identifies the pixmap's contents, so an equal key after setIcon(nullptr) means
    // the picture was kept.
    const qint64 shown = row.iconPicture().cacheKey();
    row.setIcon(nullptr);
    EXPECT_EQ(row.iconPicture().cacheKey(), shown);
    const QIcon icon(":/images/app_icon.png");
    row.setIcon(&icon);
    EXPECT_NE(row.iconPicture().cacheKey(), shown);
    EXPECT_EQ(row.iconPicture().size(), QSize(32, 32));
    // Equal keys show that the area paints the same pixmap that iconPicture returns, not a
    // separately made one.
    EXPECT_EQ(row.iconArea()->palette().brush(row.iconArea()->backgroundRole()).texture().cacheKey(),
              row.iconPicture().cacheKey());
}

TEST(TableBarLabel, KindZeroTintsUnderThePointerAndAReleaseAfterLeavingStillClicks)
{
    VoqInitResources();
    const QString band = "background-color: rgb(219, 219, 219);margin:0;border:0;padding:0;";
    PK_tableBar grey(0);
    EXPECT_EQ(grey.styleSheet(), band);
    Enter(&grey);
    EXPECT_EQ(grey.styleSheet(), "background-color: rgb(219, 225, 219);margin:0;border:0;padding:0;");
    QSignalSpy clicks(&grey, &PK_tableBar::clicked);
    // The leave between press and release does not cancel the click here, unlike in C_TBar, where
    // it does.
    QTest::mousePress(&grey, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&grey);
    EXPECT_EQ(grey.styleSheet(), band);
    QTest::mouseRelease(&grey, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicks.count(), 1);

    // These kinds carry a texture in the palette and no style sheet, and entering must change
    // neither.
    for (int kind : {1, 2, 3}) {
        PK_tableBar picture(kind);
        const QImage before = picture.palette().brush(QPalette::Window).texture().toImage();
        EXPECT_FALSE(before.isNull()) << kind;
        Enter(&picture);
        EXPECT_TRUE(picture.styleSheet().isEmpty()) << kind;
        EXPECT_EQ(picture.palette().brush(QPalette::Window).texture().toImage(), before) << kind;
    }
}

QImage Look(const QWidget &w)
{
    return w.palette().brush(QPalette::Window).texture().toImage();
}

TEST(TabItem, TheSelectedLookDependsOnTheIndexAndOtherStatesKeepTheLook)
{
    VoqInitResources();
    const QImage first = QPixmap(":/images/transmittal_bar_0.png").toImage();
    const QImage selected = QPixmap(":/images/transmittal_bar.png").toImage();
    const QImage normal = QPixmap(":/images/transmittal_bar_b.png").toImage();
    // If the pictures were equal, a wrong choice between them would go unnoticed.
    ASSERT_NE(first, selected);
    ASSERT_NE(selected, normal);
    struct Case {
        int index;
        int state;
        QImage look;
    };
    // The order matters, as one tab runs through all rows. State 1 keeps the look it finds: after
    // {0, 2} it stays on first, after {3, 0} on normal. State 2 gives first for index 0 and
    // selected for index 3.
    const Case cases[] = {
        {0, 0, normal}, {0, 2, first}, {0, 1, first}, {3, 2, selected}, {3, 0, normal}, {3, 1, normal},
    };
    C_TBar tab(7);
    EXPECT_EQ(tab.textLabel()->text(), QString::fromUtf8("标签页面"));
    EXPECT_EQ(Look(tab), normal);
    for (const Case &c : cases) {
        tab.setIndex(c.index);
        tab.setState(c.state);
        EXPECT_EQ(tab.state(), c.state);
        EXPECT_EQ(Look(tab), c.look) << c.index << "/" << c.state;
    }
}

TEST(TabItem, ClicksCarryTheIndexALeaveClearsThePressAndAnUnclickableTabIsSilent)
{
    C_TBar tab(1);
    QSignalSpy clicked(&tab, &C_TBar::clicked);
    QSignalSpy withIndex(&tab, &C_TBar::Dclicked);
    QSignalSpy pressed(&tab, &C_TBar::dowm_clicked);
    QSignalSpy in(&tab, &C_TBar::mouseIn);
    QSignalSpy out(&tab, &C_TBar::mouseOut);

    QTest::mouseClick(&tab, Qt::LeftButton, {}, QPoint(2, 2));
    ASSERT_EQ(withIndex.count(), 1);
    EXPECT_EQ(withIndex.at(0).at(0).toInt(), -1) << "no index set yet";
    tab.setIndex(4);
    Enter(&tab);
    QTest::mouseClick(&tab, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(withIndex.at(1).at(0).toInt(), 4);
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(clicked.count(), 2);

    // This third press counts in pressed, but the leave drops it, so the release adds nothing and
    // clicked stays at 2.
    QTest::mousePress(&tab, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&tab);
    QTest::mouseRelease(&tab, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clicked.count(), 2) << "the leave cleared the press";
    EXPECT_EQ(out.count(), 1);
    EXPECT_EQ(pressed.count(), 3);

    // While unclickable, the tab holds back the enter and leave signals as well as the press and
    // click.
    tab.setClickable(false);
    EXPECT_EQ(tab.cursor().shape(), Qt::ArrowCursor);
    Enter(&tab);
    QTest::mouseClick(&tab, Qt::LeftButton, {}, QPoint(2, 2));
    Leave(&tab);
    EXPECT_EQ(clicked.count(), 2);
    EXPECT_EQ(pressed.count(), 3);
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(out.count(), 1);
    tab.setClickable(true);
    EXPECT_EQ(tab.cursor().shape(), Qt::PointingHandCursor);
}

TEST(TableCell, LabelsAreCentredWhenAskedRowsStayLeft)
{
    struct Case {
        int centred;
        int kind;
        Qt::Alignment alignment;
    };
    // Kind 2, the file row, stays left even with the flag set; kinds 1 and 3 are centred when it
    // is.
    const Case cases[] = {
        {1, 1, Qt::AlignCenter},
        {1, 2, Qt::AlignLeft},
        {1, 3, Qt::AlignCenter},
        {0, 1, Qt::AlignLeft},
        {0, 2, Qt::AlignLeft},
    };
    for (const Case &c : cases) {
        C_Table_Item cell(0, c.centred);
        QWidget *widget = c.kind == 2 ? static_cast<QWidget *>(new C_IconText(1)) : new QLabel("x");
        EXPECT_TRUE(cell.setWidget(widget, c.kind));
        EXPECT_EQ(cell.gridLayout()->itemAtPosition(0, 0)->alignment(), c.alignment) << c.centred << "/" << c.kind;
    }
}

TEST(TableCell, ALabelIsCutToTheCellLessTenAndComesBackWhole)
{
    const QString text = QString::fromUtf8("一段放在表格单元里的较长说明文字");
    C_Table_Item cell(0, 0);
    auto *label = new QLabel(text);
    cell.setWidget(label, 1);
    const int whole = TextWidth(text);
    // Exactly ten more than the text needs is the smallest width that leaves it whole. At 80, the
    // label gets 70.
    cell.setCellWidth(whole + 10);
    EXPECT_EQ(label->text(), text);
    cell.setCellWidth(80);
    EXPECT_EQ(cell.width(), 80);
    EXPECT_EQ(label->text(), Cut(text, 70));
    EXPECT_TRUE(label->text().endsWith(QChar(0x2026)));
    // The whole text returns, so the cell must cut from a kept original; cutting the label's
    // current text again could not restore it.
    cell.setCellWidth(whole + 40);
    EXPECT_EQ(label->text(), text);

    auto *row = new C_IconText(1);
    row->setName(kLongName);
    QPointer<QLabel> old(label);
    cell.setWidget(row, 2);
    EXPECT_TRUE(old.isNull()) << "the previous widget is deleted";
    // A row gets the full 200 without the label's ten taken off: in mode 1 that leaves the name
    // 125, as with setItemWidth(200).
    cell.setCellWidth(200);
    EXPECT_EQ(row->nameLabel()->text(), Cut(kLongName, 125));
}

} // namespace
