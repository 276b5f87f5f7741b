#include "usercenter/projects/forms/FormUserShare.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "login/LoginErrorInfo.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>

namespace {

QString Utf8(const char *text)
{
    return QString::fromUtf8(text);
}

MyButtonAlphaBack *FormButton(QWidget *parent, const QString &style, const char *text)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setStyles(style, style);
    button->setTextStyle("color: rgb(255,255,255);font:18px;");
    button->setText(Utf8(text));
    button->setFixedSize(140, 40);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

FormUserShare::FormUserShare(QWidget *parent) : QWidget(parent), key_name("FormUserShare")
{
    setupUi();
}

void FormUserShare::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    setFixedSize(form_width, form_height);

    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
    const int heights[] = {30, 40, 22, 13, 40, 0, 40, 25};
    for (int row = 0; row < 8; ++row) {
        layout->setRowMinimumHeight(row, heights[row]);
        layout->setRowStretch(row, row == 5 ? 1 : 0);
    }
    layout->setColumnMinimumWidth(0, 40);
    layout->setColumnStretch(1, 1);
    layout->setColumnMinimumWidth(2, 40);

    title_strip = new QWidget(this);
    title_strip->setFixedSize(400, 30);
    ThisWidgetCommon::SetBackgroundColor(title_strip, 20, 172, 213, 0);
    label_title = new QLabel(this);
    label_title->setFixedSize(164, 22);
    label_title->setStyleSheet("color:rgb(137,150,163);font:16px;");
    edit_user_name = new FormMyDialog_LineEdit(320, 40, this);
    label_error = new LoginErrorInfo(this);
    label_error->hide();
    btn_ok = FormButton(
        this, ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 4px;}",
        "确定");
    btn_cancel = FormButton(
        this, ".MyButtonAlphaBack{background: rgb(221,221,221);border:0px solid rgb(150,149,146);border-radius: 4px;}",
        "取消");
    btn_cancel->hide();

    layout->addWidget(title_strip, 0, 0, 1, 3);
    layout->addWidget(label_title, 2, 1, Qt::AlignLeft);
    layout->addWidget(edit_user_name, 4, 1);
    layout->addWidget(label_error, 5, 1, Qt::AlignVCenter);
    layout->addWidget(btn_cancel, 6, 1, Qt::AlignLeft);
    layout->addWidget(btn_ok, 6, 1, Qt::AlignHCenter);

    btn_close = new My_button(2, this);
    btn_close->setImage(":images/voq/common/btn_close_window_2.png");
    btn_close->setCursor(Qt::PointingHandCursor);
    btn_close->move(form_width - 5 - btn_close->width(), 5);
    btn_close->raise();

    connect(btn_ok, &MyButtonAlphaBack::clicked, this, &FormUserShare::slot_btn_window_mbtn_ok_clicked);
    connect(btn_close, &My_button::clicked, this, &FormUserShare::signal_close_clicked);
    connect(btn_cancel, &MyButtonAlphaBack::clicked, this, &FormUserShare::signal_close_clicked);
    connect(edit_user_name, &QLineEdit::textEdited, this, &FormUserShare::slot_qle_group_name_edited);
}

void FormUserShare::Reset()
{
    edit_user_name->clear();
    label_error->hide();
}

void FormUserShare::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != key_name)
        return;
    Reset();
    share_ids = str_json;
    label_title->setText(Utf8("分享到指定账号"));
    edit_user_name->setMaxLength(20);
    edit_user_name->setPlaceholderText(Utf8("    请输入接收分享的用户名"));
}

void FormUserShare::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
}

void FormUserShare::slot_qle_group_name_edited(QString)
{
    label_error->hide();
}

void FormUserShare::slot_btn_window_mbtn_ok_clicked()
{
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    const QString name = edit_user_name->text().simplified();
    if (name.isEmpty()) {
        hub->Slot_show_msg_notice(Utf8("请填入有效的用户名字"), false);
        return;
    }
    slot_btn_window_close_clicked();
    // A refusal is shown by the driver with the server's own text.
    if (MMSCMibSingleton<Voq_VR_DataDriver>::instance()->ApiAddRoomShare(share_ids, name))
        hub->Slot_show_msg_notice_for_mat(Utf8("分享成功！"), true);
}
