#include "usercenter/account/FormUserChangeMobile.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/net/ThisJsonCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "login/controls/UI_SendVerifyCodeButton.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegExpValidator>

namespace {

const char kErrorStyle[] = "color:rgb(227,45,45);font:14px;";

Login2_DataDriver *Account()
{
    return MMSCMibSingleton<Login2_DataDriver>::instance();
}

QLabel *Caption(QWidget *parent, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setFixedSize(80, 22);
    label->setStyleSheet("color:rgb(103,103,103);font:14px;");
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel *ErrorLine(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);  // the server's refusal, as text
    label->setStyleSheet(kErrorStyle);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

FormMyDialog_LineEditB *DigitsField(QWidget *parent, int width, int maxLength)
{
    auto *field = new FormMyDialog_LineEditB(width, 24, parent);
    field->setMaxLength(maxLength);
    field->setValidator(new QRegExpValidator(QRegExp("[0-9]+"), field));
    return field;
}

} // namespace

FormUserChangeMobile::FormUserChangeMobile(QWidget *host)
    : FormUserChangeMobile(host, QStringLiteral("FormUserChangeMobile"), true)
{
}

FormUserChangeMobile::FormUserChangeMobile(QWidget *host, const QString &keyName, bool asksPassword)
    : FormMyDialogTypeB(400, 240, host), m_asksPassword(asksPassword)
{
    m_keyName = keyName;
    Build();
}

void FormUserChangeMobile::Build()
{
    QWidget *content = contentWidget();
    m_mobile = DigitsField(content, 160, 11);
    m_password = new FormMyDialog_LineEditB(160, 24, content);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMaxLength(30);
    m_code = DigitsField(content, 85, 10);
    m_sendCode = new UI_SendVerifyCodeButton(content);
    m_sendCode->setFixedSize(67, 24);
    m_sendCode->setText(QString::fromUtf8("获取验证码"));
    m_sendCode->SetStyles(
        ".UI_SendVerifyCodeButton{background: rgb(231,231,231);border:0px solid rgb(150,149,146);border-top-right-radius: 2px;}",
        ".UI_SendVerifyCodeButton{background: rgb(231,231,231);border:0px solid rgb(150,149,146);border-bottom-right-radius: 2px;}",
        "color: rgb(68,68,68);font:10px;",
        ".UI_SendVerifyCodeButton{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 2px;}",
        ".UI_SendVerifyCodeButton{background: rgb(20,172,213);border:0px solid rgb(150,149,146);border-radius: 2px;}",
        "color: rgb(102,102,102);font:10px;");
    m_passwordError = ErrorLine(content);
    m_mobileError = ErrorLine(content);
    m_codeError = ErrorLine(content);

    m_passwordCaption = Caption(content, QString::fromUtf8("账户密码"));
    m_mobileCaption = Caption(content, m_asksPassword ? QString::fromUtf8("新手机号码") : QString::fromUtf8("手机号码"));
    QLabel *codeCaption = Caption(content, QString::fromUtf8("验证码"));

    m_contentGrid = new QGridLayout(content);
    QGridLayout *g = m_contentGrid;
    ThisWidgetCommon::ZeroGridLayout(g);
    const int columnWidths[] = {118, 26, 160, 5};
    for (int c = 0; c < 4; ++c) {
        g->setColumnMinimumWidth(c, columnWidths[c]);
        g->setColumnStretch(c, 0);
    }
    g->setColumnStretch(4, 1);
    g->setRowMinimumHeight(0, 45);
    g->setRowMinimumHeight(1, 36);
    g->setRowMinimumHeight(2, 36);
    for (int r = 0; r < 3; ++r)
        g->setRowStretch(r, 0);
    g->setRowStretch(3, 1);
    g->addWidget(m_passwordCaption, 0, 0, Qt::AlignBottom | Qt::AlignRight);
    g->addWidget(m_password, 0, 2, Qt::AlignBottom);
    g->addWidget(m_passwordError, 0, 4, Qt::AlignBottom);
    g->addWidget(m_mobileCaption, 1, 0, Qt::AlignBottom | Qt::AlignRight);
    g->addWidget(m_mobile, 1, 2, Qt::AlignBottom);
    g->addWidget(m_mobileError, 1, 4, Qt::AlignBottom);
    g->addWidget(codeCaption, 2, 0, Qt::AlignBottom | Qt::AlignRight);
    g->addWidget(m_code, 2, 2, Qt::AlignBottom | Qt::AlignLeft);
    g->addWidget(m_sendCode, 2, 2, Qt::AlignBottom | Qt::AlignRight);
    g->addWidget(m_codeError, 2, 4, Qt::AlignBottom);
    if (!m_asksPassword) {
        m_passwordCaption->hide();
        m_password->hide();
    }

    // By name, as the form's slots are spelled.
    connect(m_password, SIGNAL(textEdited(QString)), this, SLOT(Slot_input_PSW_changed(QString)));
    connect(m_mobile, SIGNAL(textEdited(QString)), this, SLOT(Slot_input_mobie_changed(QString)));
    connect(m_code, SIGNAL(textEdited(QString)), this, SLOT(Slot_input_verify_code_changed(QString)));
    connect(m_sendCode, SIGNAL(clicked()), this, SLOT(Slot_mbtn_send_verify_code_clicked()));
}

void FormUserChangeMobile::reloadUi()
{
    for (QLineEdit *field : {static_cast<QLineEdit *>(m_mobile), static_cast<QLineEdit *>(m_password),
                             static_cast<QLineEdit *>(m_code)})
        field->clear();
    for (QLabel *line : {m_passwordError, m_mobileError, m_codeError})
        line->clear();
}

bool FormUserChangeMobile::PasswordMatches()
{
    if (!m_asksPassword || m_password->text().simplified() == Account()->GetPassword())
        return true;
    m_passwordError->setText(QString::fromUtf8("密码错误"));
    return false;
}

void FormUserChangeMobile::Slot_ReloadThisUI(QString ui_key_name, QString str_json)
{
    if (ui_key_name != m_keyName)
        return;
    const QString text = ThisStringCommon::ElideText(str_json, 12);
    if (str_json.contains(QString::fromUtf8("验证码错误")))
        m_codeError->setText(text);
    else if (str_json.contains(QString::fromUtf8("手机")))
        m_mobileError->setText(text);
    else
        m_codeError->setText(text);
}

void FormUserChangeMobile::Slot_input_PSW_changed(QString)
{
    m_passwordError->clear();
}

void FormUserChangeMobile::Slot_input_mobie_changed(QString)
{
    m_mobileError->clear();
    m_sendCode->SetStyleSet(m_mobile->text().size() == 11);
}

void FormUserChangeMobile::Slot_input_verify_code_changed(QString)
{
    m_codeError->clear();
}

void FormUserChangeMobile::Slot_mbtn_send_verify_code_clicked()
{
    if (m_mobile->text().size() < 11) {
        m_mobileError->setText(QString::fromUtf8("错误的手机号"));
        return;
    }
    if (!PasswordMatches())
        return;
    if (Account()->API_RequestIdentifyingCodeForBindingMobile(m_mobile->text()))
        m_sendCode->Slot_start_cool_down();
    else
        m_mobileError->setText(ThisStringCommon::ElideText(Account()->GetLastError(), 12));
}

QString FormUserChangeMobile::BindFailureText(const Json::Value &reply)
{
    const int code = ThisJsonCommon::GetInt(reply, "code");
    const QString errMsg = ThisJsonCommon::GetString(reply, "errMsg");
    if (code == 53 || errMsg == QString::fromUtf8("验证码输入错误。"))
        return QString::fromUtf8("验证码错误");
    if (code == 106)
        return QString::fromUtf8("手机已被使用");
    if (code == 10000)
        return QString::fromUtf8("错误的手机号");
    return errMsg;
}

void FormUserChangeMobile::onOkClicked()
{
    if (m_mobile->text().size() < 11) {
        m_mobileError->setText(QString::fromUtf8("错误的手机号"));
        return;
    }
    if (m_code->text().isEmpty()) {
        m_codeError->setText(QString::fromUtf8("请填入验证码"));
        return;
    }
    if (!PasswordMatches())
        return;
    if (Account()->API_BindNewMobile(m_mobile->text(), m_code->text())) {
        emit signal_close_clicked();
        return;
    }
    Slot_ReloadThisUI(m_keyName, BindFailureText(Account()->GetBindReply()));
}
