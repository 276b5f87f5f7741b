#pragma once

#include "widgets/kit/boxes/MyMsgBox_A.h"

class FormMyDialog_LineEdit_C;

// MyMsgBox_A asking for a new name: a one-line field (4 to 18 CJK ideographs,
// letters, digits or underscores) in place of the second message line.
class MyMsgBox_A_Input : public MyMsgBox_A
{
    Q_OBJECT

public:
    MyMsgBox_A_Input(int w, int h, QWidget *parent = nullptr);

    // The field's text, trimmed, inner runs of white space made one space.
    QString text() const;
    FormMyDialog_LineEdit_C *inputField() const { return m_input; }

private:
    FormMyDialog_LineEdit_C *m_input = nullptr;
};
