#include "login/LoginScreen_LoginButton.h"

LoginScreen_LoginButton::LoginScreen_LoginButton(QWidget *parent) : MyButtonAlphaBack(parent, 1, false)
{
    setFixedSize(220, 40);
    setStyles(".LoginScreen_LoginButton{background: rgb(16,164,204);border:1px solid rgb(16,164,204);"
              "border-radius: 4px;}",
              ".LoginScreen_LoginButton{background: rgb(20,172,213);border:1px solid rgb(20,172,213);"
              "border-radius: 4px;}");
    setTextStyle("color: rgb(255,255,255);font:20px;");
    setText(QString::fromUtf8("登录"));
}
