#include "login/LoginFindPsw.h"

LoginFindPsw::LoginFindPsw(QWidget *parent) : QWidget(parent) {}

void LoginFindPsw::ClearInputs() {}
