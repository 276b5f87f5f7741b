#include "usercenter/projects/forms/FormUserShare.h"

#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QLabel>

FormUserShare::FormUserShare(QWidget *parent) : FormUserNameFieldBase(parent, "FormUserShare", Qt::AlignHCenter)
{
    m_title->setFixedSize(164, 22);
    cancelButton()->hide();
}

void FormUserShare::Reset()
{
    m_name->clear();
    m_error->hide();
}

void FormUserShare::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != m_keyName)
        return;
    Reset();
    share_ids = str_json;
    m_title->setText(QString::fromUtf8("分享到指定账号"));
    m_name->setMaxLength(20);
    m_name->setPlaceholderText(QString::fromUtf8("    请输入接收分享的用户名"));
}

void FormUserShare::slot_btn_window_mbtn_ok_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const QString name = m_name->text().simplified();
    if (name.isEmpty()) {
        hub->Slot_show_msg_notice(QString::fromUtf8("请填入有效的用户名字"), false);
        return;
    }
    slot_btn_window_close_clicked();
    // A refusal is shown by the driver with the server's own text.
    if (MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiAddRoomShare(share_ids, name))
        hub->Slot_show_msg_notice_for_mat(QString::fromUtf8("分享成功！"), true);
}
