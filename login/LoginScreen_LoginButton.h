#pragma once

#include "widgets/kit/buttons/MyButtonAlphaBack.h"

// The blue 220 x 40 "登录" button of the login form.
class LoginScreen_LoginButton : public MyButtonAlphaBack
{
    Q_OBJECT

public:
    explicit LoginScreen_LoginButton(QWidget *parent);
};
