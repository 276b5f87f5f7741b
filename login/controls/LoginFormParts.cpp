#include "login/controls/LoginFormParts.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "login/LoginErrorInfo.h"
#include "login/controls/UI_SendVerifyCodeButton.h"
#include "widgets/kit/edits/MyQLineEdit_C.h"

#include <QGridLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

const char kFullStyle[] =
    ".MyQLineEdit_C {border: 1px solid rgb(238,243,245);border-radius: 2px;padding: 0px 25px;background: "
    "rgb(255,255,255);selection-background-color: darkgray;color:rgb(153,153,153);font:12px;}QLineEdit:hover{ "
    "border: 1px solid rgb(222,222,222); }";
const char kLeftStyle[] =
    ".MyQLineEdit_C {border: 1px solid rgb(255,255,255);border-top-left-radius: 2px;border-bottom-left-radius: "
    "2px;padding: 0px 25px;background: rgb(255,255,255);selection-background-color: "
    "darkgray;color:rgb(153,153,153);font:12px;}QLineEdit:hover{ border: 1px solid rgb(222,222,222); }";
const char kHintStyle[] = "color:rgb(153,153,153);font:12px;";

} // namespace

namespace LoginFormParts {

MyQLineEdit_C *Input(QWidget *parent, QSize size, InputStyle style, const QString &hint, const QString &icon,
                     int maxLength, const QString &allowed)
{
    auto *input = new MyQLineEdit_C(parent);
    input->setFixedSize(size);
    input->setStyleSheet(style == LeftInput ? kLeftStyle : kFullStyle);
    input->setPlaceholder(hint, kHintStyle, QRect(30, 10, 180, 20));
    input->setIcon(icon, QRect(6, 11, 16, 16));
    input->setMaxLength(maxLength);
    if (!allowed.isEmpty())
        input->setValidator(new QRegularExpressionValidator(QRegularExpression(allowed), input));
    return input;
}

MyQLineEdit_C *MobileInput(QWidget *parent)
{
    return Input(parent, {220, 40}, FullInput, QString::fromUtf8("输入手机号"),
                 ":images/voqvr/login/v1/ic_user_name.png", MobileLength, "[0-9]+");
}

MyQLineEdit_C *PasswordInput(QWidget *parent, const QString &hint)
{
    MyQLineEdit_C *input = Input(parent, {220, 40}, FullInput, hint, ":images/voqvr/login/v1/ic_user_password.png",
                                 PasswordMaxLength, PasswordCharacters());
    QFont font = input->font();
    font.setPointSize(10);
    input->setFont(font);
    input->setEchoMode(QLineEdit::Password);
    return input;
}

QString PasswordCharacters()
{
    return "[@A-Za-z0-9!#$%^&*.~]+";
}

LoginErrorInfo *HiddenErrorLine(QWidget *parent)
{
    auto *line = new LoginErrorInfo(parent);
    line->setFixedSize(220, 18);
    line->hide();
    return line;
}

void ShowErrorLine(LoginErrorInfo *line, const QString &text)
{
    line->ShowError(text);
    line->show();
}

UI_SendVerifyCodeButton *SmsButton(QWidget *parent, const QString &text, const QString &txtStyle,
                                   const QString &coolDownStyle)
{
    auto *button = new UI_SendVerifyCodeButton(parent);
    button->setFixedSize(104, 40);
    const QString ready = ".UI_SendVerifyCodeButton{background: rgb(20,172,213);border:0px solid "
                          "rgb(150,149,146);border-radius: 2px;}";
    button->SetStyles(".UI_SendVerifyCodeButton{background: rgb(231,231,231);border:0px solid "
                      "rgb(150,149,146);border-top-right-radius: 2px;}",
                      ".UI_SendVerifyCodeButton{background: rgb(231,231,231);border:0px solid "
                      "rgb(150,149,146);border-bottom-right-radius: 2px;}",
                      txtStyle, ready, ready, coolDownStyle);
    button->setText(text);
    return button;
}

QString Font12(const QString &colour, const QString &text)
{
    return "<font color='" + colour + "' style=' font-size:12px; '>" + text + "</font>";
}

QGridLayout *PageGrid(QWidget *page)
{
    page->setFixedSize(300, 510);
    ThisWidgetCommon::SetBackgroundColor(page, 238, 243, 245, 0);
    auto *grid = new QGridLayout(page);
    ThisWidgetCommon::ZeroGridLayout(grid);
    for (int row = 0; row <= 29; ++row)
        grid->setRowStretch(row, 0);
    for (int column = 0; column <= 4; ++column)
        grid->setColumnStretch(column, 0);
    grid->setRowStretch(31, 1);
    grid->setColumnStretch(6, 1);
    grid->setRowMinimumHeight(0, 33);
    grid->setColumnMinimumWidth(0, 40);
    return grid;
}

bool RefuseShortMobile(const QLineEdit *mobile, LoginErrorInfo *line)
{
    if (mobile->text().size() >= MobileLength)
        return false;
    ShowErrorLine(line, QString::fromUtf8("错误的手机号"));
    return true;
}

bool ReadReply(const QString &reply, bool *success, QString *errMsg)
{
    Json::Value root;
    if (!ThisJsonCommon::ParseObject(reply, &root))
        return false;
    *success = ThisJsonCommon::GetBool(root, "success");
    *errMsg = ThisJsonCommon::ToText(ThisJsonCommon::Member(root, "errMsg"));
    return true;
}

} // namespace LoginFormParts
