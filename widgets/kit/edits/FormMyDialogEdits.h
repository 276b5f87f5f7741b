#pragma once

#include <QComboBox>
#include <QLineEdit>

// The fixed-size edit controls of the popup forms: each constructor fixes the
// size and sets the control's style sheet. Users: the line edit B in the
// account forms, C in the input box and the upload and publishing forms, the
// plain one in the group and share forms; the combo box in the collection
// chooser, B in the material upload forms, C in the scene publishing form.
class FormMyDialog_ComboBox : public QComboBox
{
    Q_OBJECT

public:
    FormMyDialog_ComboBox(int width, int height, QWidget *parent);
};

class FormMyDialog_ComboBox_B : public QComboBox
{
    Q_OBJECT

public:
    FormMyDialog_ComboBox_B(int width, int height, QWidget *parent);
};

// As B, in bold 12-pixel text.
class FormMyDialog_ComboBox_C : public QComboBox
{
    Q_OBJECT

public:
    FormMyDialog_ComboBox_C(int width, int height, QWidget *parent);
};

class FormMyDialog_LineEdit : public QLineEdit
{
    Q_OBJECT

public:
    FormMyDialog_LineEdit(int width, int height, QWidget *parent);
};

class FormMyDialog_LineEditB : public QLineEdit
{
    Q_OBJECT

public:
    FormMyDialog_LineEditB(int width, int height, QWidget *parent);
};

class FormMyDialog_LineEdit_C : public QLineEdit
{
    Q_OBJECT

public:
    FormMyDialog_LineEdit_C(int width, int height, QWidget *parent);
};
