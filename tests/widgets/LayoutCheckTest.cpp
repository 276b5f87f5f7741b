// The overlap and cut-text check on small made-up pages: what it finds and
// what it leaves alone.
#include "tools/layout-check/LayoutCheck.h"

#include "widgets/kit/buttons/My_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

const QString kLong = QStringLiteral("一段比它的框宽得多的说明文字");

QLabel *Label(QWidget *parent, const QString &text, QRect geometry)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet("font:12px;");
    label->setGeometry(geometry);
    return label;
}

// A plain widget that paints its background (a plain one that paints
// nothing covers nothing).
QWidget *Plate(QWidget *parent, QRect geometry)
{
    auto *plate = new QWidget(parent);
    plate->setAutoFillBackground(true);
    plate->setGeometry(geometry);
    return plate;
}

// A frameless scroll area of the given width, 90 pixels high, holding rows of
// the given width, ten of them 36 pixels high.
void ScrolledRows(QWidget *page, int width, int rowWidth)
{
    auto *area = new QScrollArea(page);
    area->setFrameShape(QFrame::NoFrame);
    area->setGeometry(0, 0, width, 90);
    area->setWidgetResizable(true);
    auto *rows = new QWidget;
    rows->setMinimumSize(rowWidth, 360);
    area->setWidget(rows);
}

TEST(LayoutCheck, FindsOverlapsWidgetsOutOfTheirParentAndCutTexts)
{
    const struct Case
    {
        const char *what;
        std::function<void(QWidget *)> build;
        QStringList overlays;
        const char *found;  // the start of the one finding, null: none
    } cases[] = {
        {"two siblings apart", [](QWidget *page) {
             (new QWidget(page))->setGeometry(0, 0, 50, 20);
             (new QWidget(page))->setGeometry(50, 0, 50, 20);
         }, {}, nullptr},
        {"two siblings overlapping", [](QWidget *page) {
             Plate(page, QRect(0, 0, 50, 20));
             Plate(page, QRect(40, 10, 50, 20));
         }, {}, "overlap:"},
        {"a badge named as meant to lie over", [](QWidget *page) {
             (new QWidget(page))->setGeometry(0, 0, 50, 20);
             auto *badge = new QWidget(page);
             badge->setObjectName("badge");
             badge->setGeometry(40, 0, 10, 10);
         }, {"badge"}, nullptr},
        {"a picture label under its text", [](QWidget *page) {
             (new QLabel(page))->setGeometry(0, 0, 40, 30);
             Label(page, QStringLiteral("1"), QRect(5, 5, 30, 20));
         }, {}, nullptr},
        {"a text under a raised picture", [](QWidget *page) {
             auto *picture = new QLabel(page);
             picture->setGeometry(0, 0, 40, 30);
             Label(page, QStringLiteral("1"), QRect(5, 5, 30, 20));
             picture->raise();
         }, {}, "overlap:"},
        {"a text under a picture button made after it", [](QWidget *page) {
             Label(page, QStringLiteral("1"), QRect(5, 5, 30, 20));
             auto *button = new My_button(2, page);
             button->setGeometry(0, 0, 40, 30);
         }, {}, "overlap:"},
        {"a plain plate and border under the face they hold", [](QWidget *page) {
             (new QWidget(page))->setGeometry(0, 0, 50, 40);
             (new QWidget(page))->setGeometry(1, 1, 48, 38);
             auto *face = new QWidget(page);
             face->setGeometry(1, 1, 48, 38);
             Label(face, QStringLiteral("1"), QRect(5, 5, 30, 20));
         }, {}, nullptr},
        {"an empty plain widget raised over a text, painting nothing", [](QWidget *page) {
             QLabel *text = Label(page, QStringLiteral("1"), QRect(5, 5, 30, 20));
             auto *spacer = new QWidget(page);
             spacer->setGeometry(0, 0, 50, 40);
             text->stackUnder(spacer);
         }, {}, nullptr},
        {"a filled plate raised over a text", [](QWidget *page) {
             QLabel *text = Label(page, QStringLiteral("1"), QRect(5, 5, 30, 20));
             auto *plate = new QWidget(page);
             plate->setAutoFillBackground(true);
             plate->setGeometry(0, 0, 50, 40);
             text->stackUnder(plate);
         }, {}, "overlap:"},
        {"a plate with a style sheet background raised over a text", [](QWidget *page) {
             QLabel *text = Label(page, QStringLiteral("1"), QRect(5, 5, 30, 20));
             auto *plate = new QWidget(page);
             plate->setStyleSheet("background:rgb(255,255,255);");
             plate->setGeometry(0, 0, 50, 40);
             text->stackUnder(plate);
         }, {}, "overlap:"},
        {"a panel with widgets of its own over another", [](QWidget *page) {
             auto *panel = new QWidget(page);
             panel->setGeometry(0, 0, 50, 40);
             Label(panel, QStringLiteral("1"), QRect(5, 5, 30, 20));
             Plate(page, QRect(10, 10, 20, 20));
         }, {}, "overlap:"},
        {"a text label over part of another", [](QWidget *page) {
             Label(page, QStringLiteral("一"), QRect(0, 0, 40, 30));
             Label(page, QStringLiteral("二"), QRect(20, 5, 30, 20));
         }, {}, "overlap:"},
        {"a hidden sibling over another", [](QWidget *page) {
             (new QWidget(page))->setGeometry(0, 0, 50, 20);
             auto *hidden = new QWidget(page);
             hidden->setGeometry(0, 0, 50, 20);
             hidden->hide();
         }, {}, nullptr},
        {"a child out of its parent", [](QWidget *page) {
             auto *column = new QWidget(page);
             column->setGeometry(0, 0, 260, 40);
             (new QWidget(column))->setGeometry(0, 0, 280, 20);
         }, {}, "sticks out:"},
        {"a label too narrow for its text", [](QWidget *page) { Label(page, kLong, QRect(0, 0, 60, 20)); }, {},
         "cut text:"},
        {"the same text elided to the label", [](QWidget *page) {
             QLabel *label = Label(page, QString(), QRect(0, 0, 60, 20));
             label->ensurePolished();
             label->setText(QFontMetrics(label->font()).elidedText(kLong, Qt::ElideRight, 60));
         }, {}, nullptr},
        {"a label wide enough", [](QWidget *page) { Label(page, kLong, QRect(0, 0, 300, 20)); }, {}, nullptr},
        {"an underlined link cut by a pixel-counted width", [](QWidget *page) {
             Label(page, QStringLiteral("<u>编辑>></u>"), QRect(0, 0, 30, 20));
         }, {}, "cut text:"},
        {"wrapped text taller than its label", [](QWidget *page) {
             QLabel *label = Label(page, kLong + kLong, QRect(0, 0, 60, 20));
             label->setWordWrap(true);
         }, {}, "cut text:"},
        {"a check box whose text its box cuts", [](QWidget *page) {
             auto *box = new QCheckBox(QStringLiteral("开机自动启动"), page);
             box->setStyleSheet("font:12px;");
             box->ensurePolished();
             // As wide as the text alone: the indicator takes its room from the text.
             box->setGeometry(0, 0, QFontMetrics(box->font()).horizontalAdvance(box->text()) + 2, 20);
         }, {}, "cut text:"},
        {"a check box wide enough", [](QWidget *page) {
             auto *box = new QCheckBox(QStringLiteral("开机自动启动"), page);
             box->setStyleSheet("font:12px;");
             box->setGeometry(0, 0, box->sizeHint().width(), 20);
         }, {}, nullptr},
        {"a placeholder wider than its edit", [](QWidget *page) {
             auto *edit = new QLineEdit(page);
             edit->setPlaceholderText(kLong);
             edit->setGeometry(0, 0, 80, 24);
         }, {}, "cut text:"},
        {"a placeholder taller than its edit", [](QWidget *page) {
             auto *edit = new QLineEdit(page);
             edit->setStyleSheet("font:16px;");
             edit->setPlaceholderText(QStringLiteral("搜模型"));
             edit->setGeometry(0, 0, 200, 14);
         }, {}, "cut text:"},
        {"a placeholder that fits, and one under a typed text", [](QWidget *page) {
             auto *edit = new QLineEdit(page);
             edit->setPlaceholderText(QStringLiteral("搜模型"));
             edit->setGeometry(0, 0, 200, 26);
             auto *typed = new QLineEdit(page);
             typed->setPlaceholderText(kLong);
             typed->setText(QStringLiteral("椅"));
             typed->setGeometry(0, 30, 80, 26);
         }, {}, nullptr},
        {"a list whose vertical bar pushes its rows under a sideways bar", [](QWidget *page) {
             ScrolledRows(page, 60, 60);
         }, {}, "sideways bar:"},
        {"a list wide enough for its rows beside its bar", [](QWidget *page) {
             ScrolledRows(page, 100, 58);
         }, {}, nullptr},
        {"a table wider than its area, scrolled sideways on purpose", [](QWidget *page) {
             ScrolledRows(page, 100, 300);
         }, {}, nullptr},
        {"a pop-up of the page, a window of its own", [](QWidget *page) {
             auto *popup = new QWidget(page, Qt::Popup);
             popup->resize(60, 40);
             Plate(popup, QRect(0, 0, 50, 20));
             Plate(popup, QRect(40, 10, 15, 20));
             popup->show();
         }, {}, nullptr},
        {"a button too narrow for its text", [](QWidget *page) {
             auto *button = new QPushButton(kLong, page);
             button->setGeometry(0, 0, 40, 24);
         }, {}, "cut text:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto page = std::make_unique<QWidget>();
        page->resize(400, 100);
        c.build(page.get());
        page->show();
        QApplication::processEvents();  // a scroll area sets its bars once laid out
        LayoutCheck::Allowances allowances;
        allowances.overlays = c.overlays;
        const QStringList findings = LayoutCheck::Check(page.get(), allowances);
        if (!c.found) {
            EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(findings.size(), 1) << findings.join('\n').toStdString();
        EXPECT_TRUE(findings[0].startsWith(QString::fromLatin1(c.found))) << findings[0].toStdString();
    }
}

// What the page's pop-up holds is found once, when the pop-up is looked at as
// the window it is (the roads and the gallery go through every shown window).
TEST(LayoutCheck, APopupIsLookedAtAsItsOwnWindow)
{
    QWidget page;
    page.resize(200, 100);
    auto *popup = new QWidget(&page, Qt::Popup);
    popup->resize(60, 40);
    Plate(popup, QRect(0, 0, 50, 20));
    Plate(popup, QRect(40, 10, 15, 20));
    page.show();
    popup->show();
    QStringList findings;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            findings += LayoutCheck::Check(window);
    }
    ASSERT_EQ(findings.size(), 1) << findings.join('\n').toStdString();
    EXPECT_TRUE(findings[0].startsWith("overlap:")) << findings[0].toStdString();
}

} // namespace
