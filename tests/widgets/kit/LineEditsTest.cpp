#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/MyQLineEdit.h"
#include "widgets/kit/edits/MyQLineEdit_B.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"
#include "widgets/kit/edits/MyQLineEdit_Switchable.h"
#include "widgets/kit/KitTestSupport.h"

#include <QFocusEvent>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

void Focus(QWidget *w, bool in)
{
    QFocusEvent e(in ? QEvent::FocusIn : QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

TEST(MyQLineEdit_B, PlaceholderFollowsFocusAndText)
{
    QObject context;
    QWidget window;
    auto *edit = new MyQLineEdit_B(&window);
    // A size of its own: the default one follows the style and fonts that
    // other tests of the program may have left.
    edit->setGeometry(0, 0, 220, 30);
    window.show();
    QStringList changes;
    QObject::connect(edit, &MyQLineEdit_B::signal_this_txt_changed, &context, [&changes](QString t) { changes << t; });
    QLabel *hint = edit->placeholderLabel();
    EXPECT_EQ(hint->text(), QString::fromUtf8("请输入想搜索的文字"));
    EXPECT_EQ(hint->geometry(), QRect(10, 1, 150, 28));
    EXPECT_TRUE(hint->isVisible());
    Focus(edit, true);
    EXPECT_FALSE(hint->isVisible());  // empty, but the user is in the field
    Focus(edit, false);
    EXPECT_TRUE(hint->isVisible());
    edit->setText("abc");  // by the program, without focus
    EXPECT_FALSE(hint->isVisible());
    edit->clear();
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(changes, QStringList({"abc", ""}));

    edit->setPlaceholder("hint", "color:red;", QRect(30, 10, 180, 20));
    EXPECT_EQ(hint->text(), "hint");
    EXPECT_EQ(hint->styleSheet(), "color:red;");
    EXPECT_EQ(hint->geometry(), QRect(30, 10, 180, 20));
    // A hint taller than the room below its top ends with the edit, and
    // takes its height again when the edit grows.
    edit->setPlaceholder("hint", "color:red;", QRect(30, 10, 180, 28));
    EXPECT_EQ(hint->geometry(), QRect(30, 10, 180, 20));
    edit->resize(220, 40);
    EXPECT_EQ(hint->geometry(), QRect(30, 10, 180, 28));

    // The earlier edit follows focus only: text by the program keeps the hint.
    auto *old = new MyQLineEdit(&window);
    old->setText("x");
    EXPECT_FALSE(old->placeholderLabel()->isHidden());
    Focus(old, true);
    EXPECT_TRUE(old->placeholderLabel()->isHidden());
}

TEST(MyQLineEdit_C, IconStyleAndPlace)
{
    MyQLineEdit_C edit(nullptr);
    edit.setIcon(":images/x.png", QRect(6, 11, 16, 16));
    EXPECT_EQ(edit.iconWidget()->styleSheet(), ".QWidget{background-image: url(:images/x.png);}");
    EXPECT_EQ(edit.iconWidget()->geometry(), QRect(6, 11, 16, 16));
}

TEST(MyQLineEdit_Switchable, ClickSwitchesSaveStoresAndSurplusIsDropped)
{
    QObject context;
    QWidget window;
    auto *edit = new MyQLineEdit_Switchable(&window);
    edit->setSizes(200, 30, 60, 10);
    edit->setText("0123456789");
    window.show();
    QStringList saved;
    QObject::connect(edit, &MyQLineEdit_Switchable::signal_this_txt_changed, &context, [&saved](QString t) { saved << t; });
    edit->setEditing(false);
    EXPECT_EQ(edit->toolTip(), QString::fromUtf8("鼠标点击修改"));
    EXPECT_FALSE(edit->saveButton()->isVisible());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(edit->isEditing());
    EXPECT_TRUE(edit->saveButton()->isVisible());
    EXPECT_EQ(edit->toolTip(), "");

    // An eleventh character typed in the middle goes again; the cursor stays.
    QTextCursor cursor = edit->editor()->textCursor();
    cursor.setPosition(4);
    edit->editor()->setTextCursor(cursor);
    edit->editor()->textCursor().insertText("X");
    EXPECT_EQ(edit->editor()->toPlainText(), "0123456789");
    EXPECT_EQ(edit->editor()->textCursor().position(), 4);

    edit->editor()->setPlainText("short");
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(saved, QStringList({"short"}));
    QTest::mouseClick(edit->saveButton(), Qt::LeftButton, {}, QPoint(2, 2));  // unchanged: nothing new
    EXPECT_EQ(saved.size(), 1);
    edit->editor()->setPlainText("draft");
    QTest::mouseClick(edit->cancelButton(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(edit->editor()->toPlainText(), "short");
    edit->editor()->setPlainText("draft");
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, 2));  // leaving edit mode puts the stored text back
    EXPECT_FALSE(edit->isEditing());
    EXPECT_EQ(edit->editor()->toPlainText(), "short");

    // A text the program sets is not typing: past the maximum length it stays whole.
    edit->setText("0123456789AB");
    EXPECT_EQ(edit->editor()->toPlainText(), "0123456789AB");
    // On one line, a text wider than the editor reads cut, whole in the tool
    // tip; editing shows it whole.
    const QString wide = QString(QStringLiteral("很长的相册名字")).repeated(4);
    edit->setWrap(false);
    edit->setText(wide);
    const QString shown = edit->editor()->toPlainText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_TRUE(wide.startsWith(shown.chopped(1)));
    EXPECT_TRUE(edit->toolTip().contains(wide)) << edit->toolTip().toStdString();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(edit->editor()->toPlainText(), wide);
    EXPECT_EQ(edit->toolTip(), "");
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(edit->editor()->toPlainText(), shown);
    edit->setText("short");
    EXPECT_EQ(edit->editor()->toPlainText(), "short");
    EXPECT_EQ(edit->toolTip(), QString::fromUtf8("鼠标点击修改"));
    // The editor lies inside the widget.
    EXPECT_TRUE(edit->rect().contains(edit->editor()->geometry()));

    edit->setNoHint(true);
    EXPECT_EQ(edit->toolTip(), "");
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(edit->isEditing());
}

} // namespace
