/*
 * Turns the mobile-binding form into a reminder: the base class builds it without the password
 * line, then this constructor adds a banner and hides the cancel button. Closing it, or a reload
 * under its key, bumps the hub's version counter before the base behaviour runs.
 */
#include "usercenter/account/FormUserChangeMobile_B.h"

#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>
#include <QLabel>

FormUserChangeMobile_B::FormUserChangeMobile_B(QWidget *host)
    : FormUserChangeMobile(host, QStringLiteral("FormUserChangeMobile_B"), false)
{
    // On the empty top of the form, above its first row.
    m_banner = new QLabel(QString::fromUtf8("温馨提示：为了您的账号安全，请及时绑定手机号"), this);
    m_banner->setObjectName(QStringLiteral("bindNotice"));
    m_banner->setFixedSize(400, 22);
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setStyleSheet("color:rgb(66,66,66);font:bold 14px;");
    // The banner sits in no layout, so its position and stacking order are set by hand.
    m_banner->move(0, 45);
    m_banner->raise();
    cancelButton()->hide();
    okButton()->setFixedSize(120, 36);
    GetGrid()->setColumnMinimumWidth(2, 260);
    GetGrid()->setRowMinimumHeight(3, 20);
}

void FormUserChangeMobile_B::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    // A reload for another key leaves the counter alone but is still passed to the base class.
    if (ui_key_name == m_keyName)
        MMSCMibSingleton<UiDriverManager>::instance()->BumpUiVersion(m_keyName);
    FormUserChangeMobile::Slot_ReloadThisUI(ui_key_name, str_json);
}

void FormUserChangeMobile_B::onClose()
{
    MMSCMibSingleton<UiDriverManager>::instance()->BumpUiVersion(m_keyName);
    FormUserChangeMobile::onClose();
}
