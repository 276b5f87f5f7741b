// The signalling edits: the text edit's send keys by mode, the focus signals
// of both edits, the event widget keeping presses from its parent and the
// hover delegate answering as the item delegate does.
#include <QMouseEvent>
#include "widgets/kit/KitTestSupport.h"
#include "widgets/kit/edits/C_PKLineEdit.h"
#include "widgets/kit/edits/C_PKTextEdit.h"
#include "widgets/kit/edits/C_QWidget.h"
#include "widgets/kit/edits/C_myDelegate.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QStringListModel>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Return and Enter carry the text "\r", as a keyboard's would. The press goes straight to the
// widget, so the widget needs neither focus nor a visible window, and no release follows.
void Key(QWidget *w, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_Return || key == Qt::Key_Enter ? "\r" : "");
    QApplication::sendEvent(w, &press);
}

// Mode 1 sends on Return or Enter, and Control does not prevent it. Mode 2 sends only with Control
// held. Modes 0 and 7 do not send even on Control and Return, so a number without a send key of
// its own leaves the keys to editing.
TEST(SendKeys, EachModeSendsOnItsKeyAndLetsTheOthersEdit)
{
    struct Case {
        int mode;
        int key;
        bool control;
        bool sends;
    };
    const Case cases[] = {
        {1, Qt::Key_Return, false, true}, {1, Qt::Key_Enter, false, true}, {1, Qt::Key_Return, true, true},
        {2, Qt::Key_Return, false, false}, {2, Qt::Key_Return, true, true}, {2, Qt::Key_Enter, true, true},
        {2, Qt::Key_Enter, false, false}, {0, Qt::Key_Return, false, false}, {0, Qt::Key_Return, true, false},
        {7, Qt::Key_Return, true, false},
    };
    for (const Case &c : cases) {
        C_PKTextEdit edit(nullptr);
        // Mode 2 is left unset so that its cases run on a fresh editor's default, which the end of
        // this test pins to 2.
        if (c.mode != 2)
            edit.setSendMode(c.mode);
        edit.setPlainText("hi");
        // setPlainText leaves the cursor at the start, where a line break would give "\nhi" and
        // not the "hi\n" expected below.
        edit.moveCursor(QTextCursor::End);
        QSignalSpy sent(&edit, &C_PKTextEdit::triggerSignal);
        Key(&edit, c.key, c.control ? Qt::ControlModifier : Qt::NoModifier);
        const std::string where = std::to_string(c.mode) + " " + std::to_string(c.key) + (c.control ? " ctrl" : "");
        EXPECT_EQ(sent.count(), c.sends ? 1 : 0) << where;
        // A sending key must neither add a line break nor clear the text; clearing is left to
        // whoever receives the signal. With Control held and nothing sent, the text is not
        // checked.
        if (c.sends) {
            EXPECT_EQ(edit.plainText(), "hi") << where;
        } else if (!c.control) {
            EXPECT_EQ(edit.plainText(), "hi\n") << where << ": a line break";
        }
    }
    C_PKTextEdit fresh(nullptr);
    EXPECT_EQ(fresh.sendMode(), 2);
}

// Serves both edits, as each has focus signals of the same names. The signal must hand over the
// very event delivered: the right address adds 1 and any other adds 100, so a wrong event, a
// repeated signal or a missing one all miss the expected 1.
template <class Edit>
void ExpectFocusSignalsOncePerChange(Edit &edit)
{
    int in = 0, out = 0;
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QObject::connect(&edit, &Edit::signal_focusIn, [&](QFocusEvent *e) { in += e == &focusIn ? 1 : 100; });
    QObject::connect(&edit, &Edit::signal_focusOut, [&](QFocusEvent *e) { out += e == &focusOut ? 1 : 100; });
    // sendEvent delivers this same object without copying it, which is what makes the comparison
    // by address valid.
    QApplication::sendEvent(&edit, &focusIn);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 0);
    QApplication::sendEvent(&edit, &focusOut);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);
}

TEST(SendKeys, FocusChangesAreSignalledOnceEach)
{
    C_PKLineEdit line;
    ExpectFocusSignalsOncePerChange(line);
    C_PKTextEdit text(nullptr);
    ExpectFocusSignalsOncePerChange(text);
}

// Qt passes a mouse event that a widget ignores on to its parent, so the parent's empty list shows
// that the child accepted both press and release.
TEST(EventWidget, TurnsMouseEventsIntoSignalsAndKeepsPressesFromItsParent)
{
    EventSink parent;
    auto *child = new C_QWidget(&parent);
    // Each slot notes the event's type while the signal runs, because the event is gone once its
    // delivery ends. A "?" means a signal came with the wrong kind of event.
    QStringList seen;
    QObject::connect(child, &C_QWidget::signalsMousePEvent,
                     [&](QMouseEvent *e) { seen << (e->type() == QEvent::MouseButtonPress ? "press" : "?"); });
    QObject::connect(child, &C_QWidget::signalsMouseREvent,
                     [&](QMouseEvent *e) { seen << (e->type() == QEvent::MouseButtonRelease ? "release" : "?"); });
    QObject::connect(child, &C_QWidget::signalsenterEvent,
                     [&](QEvent *e) { seen << (e->type() == QEvent::Enter ? "enter" : "?"); });
    QObject::connect(child, &C_QWidget::signalsleaveEvent,
                     [&](QEvent *e) { seen << (e->type() == QEvent::Leave ? "leave" : "?"); });
    QTest::mousePress(child, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseRelease(child, Qt::LeftButton, {}, QPoint(2, 2));
    Enter(child);
    Leave(child);
    EXPECT_EQ(seen, QStringList({"press", "release", "enter", "leave"}));
    EXPECT_TRUE(parent.seen.isEmpty()) << parent.seen.join(",").toStdString();
}

TEST(HoverDelegate, AnswersExactlyAsTheItemDelegate)
{
    QStringListModel model({"a", "b"});
    QListView view;
    view.setModel(&model);
    C_myDelegate delegate;
    QStyledItemDelegate plain;
    QLineEdit editor;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QHoverEvent hover(QEvent::HoverMove, QPointF(1, 1), QPointF(0, 0));
    QFocusEvent focusOut(QEvent::FocusOut, Qt::OtherFocusReason);
    // The list's type is spelled out because the pointers are of different event classes and no
    // common type could be deduced.
    for (QEvent *e : std::initializer_list<QEvent *>{&tab, &escape, &letter, &hover, &focusOut}) {
        // eventFilter is public in QObject but protected in the item delegate, so both are called
        // through QObject pointers; being virtual, each call still reaches the delegate's own
        // filter.
        QObject *asObject = &delegate;
        QObject *plainObject = &plain;
        EXPECT_EQ(asObject->eventFilter(&editor, e), plainObject->eventFilter(&editor, e)) << int(e->type());
    }
    // Tab on an editor is one the item delegate takes.
    QObject *asObject = &delegate;
    // The loop proves only that the two agree, which they would also do if both refused
    // everything. These two checks fix one event that is taken and one that is let through.
    EXPECT_TRUE(asObject->eventFilter(&editor, &tab));
    EXPECT_FALSE(asObject->eventFilter(&editor, &hover));
}

} // namespace
