#pragma once

#include <QSize>
#include <QString>

class LoginErrorInfo;
class MyQLineEdit_C;
class QGridLayout;
class QLineEdit;
class QWidget;
class UI_SendVerifyCodeButton;

// The parts that the registration and recovery pages build alike: their
// inputs with hint and icon, their red error lines, their grey-or-blue SMS
// button and their font-tag texts.
namespace LoginFormParts {

enum { MobileLength = 11 };
// A password holds PasswordMinLength to PasswordMaxLength characters.
enum { PasswordMinLength = 6, PasswordMaxLength = 22 };

enum InputStyle {
    FullInput,  // an input on its own
    LeftInput,  // an input with a button on its right
};

// An input fixed to `size`, styled, with its grey hint and its icon; at most
// maxLength characters of those the expression allows (none when empty).
MyQLineEdit_C *Input(QWidget *parent, QSize size, InputStyle style, const QString &hint, const QString &icon,
                     int maxLength, const QString &allowed);
// The mobile number input: 220 x 40, at most 11 digits.
MyQLineEdit_C *MobileInput(QWidget *parent);
// A password input: 220 x 40, hidden echo in the smaller font, at most 22 of
// the characters a password may hold.
MyQLineEdit_C *PasswordInput(QWidget *parent, const QString &hint);
// The characters a password may hold.
QString PasswordCharacters();
// A hidden 220 x 18 error line.
LoginErrorInfo *HiddenErrorLine(QWidget *parent);
// Sets the text and shows the line, also with an empty text (then only its icon).
void ShowErrorLine(LoginErrorInfo *line, const QString &text);
// The SMS button of a form, fixed 104 x 40 with its text; txtStyle is the
// waiting look's text, coolDownStyle the ready look's.
UI_SendVerifyCodeButton *SmsButton(QWidget *parent, const QString &text, const QString &txtStyle,
                                   const QString &coolDownStyle);
// "<font color='…' style=' font-size:12px; '>text</font>".
QString Font12(const QString &colour, const QString &text);
// Makes the widget a 300 x 510 page of the login window's column and gives it
// its grid: zero margins and spacings, row 0 at least 33 high and column 0 at
// least 40 wide, stretch 0 for rows 0-29 and columns 0-4 and all spare room to
// the empty row 31 and column 6.
QGridLayout *PageGrid(QWidget *page);
// A mobile number of fewer than 11 characters: the line says so; true.
bool RefuseShortMobile(const QLineEdit *mobile, LoginErrorInfo *line);
// Reads a registration or recovery reply; false when it is no JSON object.
bool ReadReply(const QString &reply, bool *success, QString *errMsg);

} // namespace LoginFormParts
