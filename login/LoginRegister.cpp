#include "login/LoginRegister.h"

LoginRegister::LoginRegister(QWidget *parent) : QWidget(parent) {}

void LoginRegister::ClearInputs() {}

void LoginRegister::Slot_user_agreement_confirmed() {}
