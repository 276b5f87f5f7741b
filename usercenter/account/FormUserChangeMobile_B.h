#pragma once

#include "usercenter/account/FormUserChangeMobile.h"

class QLabel;

// The bind-only mobile form the hub shows after a login without a mobile
// number (overlay key "FormUserChangeMobile_B"): a banner that urges the
// binding, no password line and no cancel button. Each showing and each close
// moves the hub's version counter of its key.
class FormUserChangeMobile_B : public FormUserChangeMobile
{
    Q_OBJECT

public:
    explicit FormUserChangeMobile_B(QWidget *host);

    void onClose() override;
    QLabel *banner() const { return m_banner; }

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;

private:
    QLabel *m_banner = nullptr;
};
