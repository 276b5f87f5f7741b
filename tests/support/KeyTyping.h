#pragma once

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

// A key pressed and released on a widget as the keyboard delivers it, with
// the text it types (key 0: the text alone, as an input method hands it
// over, so any script can be typed).
inline void Key(QWidget *w, int key, const QString &text = QString())
{
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(key), text, Qt::NoModifier);
}

// Types the text key by key where the widget's text stands, so the
// validator, the length limit and textEdited take part.
inline void TypeKeys(QWidget *w, const QString &text)
{
    for (const QChar c : text)
        Key(w, 0, QString(c));
}

// Empties the field as a user would (select all, delete), then types the text.
inline void Type(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    if (!edit->text().isEmpty())
        QTest::keyClick(edit, Qt::Key_Backspace);
    TypeKeys(edit, text);
}
