/*
 * Collects the old password and the new one twice, and checks them locally before anything is
 * sent. A wrong old password is reported on the red line beside its field, while problems with the
 * new one open a warning box. The checks run in a fixed order and stop at the first failure,
 * leaving the form open with its fields as typed.
 */
#include "usercenter/account/FormUserChangePassword.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "app/helpers/MessageAsker.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>

FormUserChangePassword::FormUserChangePassword(QWidget *host) : FormMyDialogTypeB(400, 240, host)
{
    m_keyName = QStringLiteral("FormUserChangePassword");
    QWidget *content = contentWidget();
    m_contentGrid = new QGridLayout(content);
    QGridLayout *g = m_contentGrid;
    ThisWidgetCommon::ZeroGridLayout(g);
    // The array holds the addresses of the member pointers, so the loop below can fill the members
    // themselves. Its order must match the captions further down: index i pairs a caption with its
    // field in row i + 1.
    FormMyDialog_LineEditB **fields[] = {&m_old, &m_new, &m_confirm};
    for (FormMyDialog_LineEditB **field : fields) {
        *field = new FormMyDialog_LineEditB(160, 24, content);
        (*field)->setEchoMode(QLineEdit::Password);
        (*field)->setMaxLength(50);
    }
    m_error = new QLabel(content);
    m_error->setTextFormat(Qt::PlainText);  // the server's refusal, as text
    m_error->setStyleSheet("color:rgb(227,45,45);font:14px;");
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const int columnWidths[] = {118, 26, 160, 5};
    for (int c = 0; c < 4; ++c) {
        // The four fixed columns take 118 + 26 + 160 + 5 = 309 pixels; column 4 stretches and
        // gives the error line the rest.
        g->setColumnMinimumWidth(c, columnWidths[c]);
        g->setColumnStretch(c, 0);
    }
    g->setColumnStretch(4, 1);
    g->setRowMinimumHeight(0, 30);
    for (int r = 1; r <= 3; ++r)
        g->setRowMinimumHeight(r, 50);
    for (int r = 0; r <= 3; ++r)
        g->setRowStretch(r, 0);
    g->setRowStretch(4, 1);
    const QStringList captions = {QString::fromUtf8("原来密码"), QString::fromUtf8("新密码"),
                                  QString::fromUtf8("确认新密码")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *caption = new QLabel(captions.at(i), content);
        caption->setFixedSize(80, 22);
        caption->setStyleSheet("color:rgb(103,103,103);font:14px;");
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(caption, i + 1, 0, Qt::AlignRight);
        g->addWidget(*fields[i], i + 1, 2, Qt::AlignLeft);
    }
    g->addWidget(m_error, 1, 4, Qt::AlignVCenter);
    // Only the old field is connected, because the red line reports nothing but a wrong old
    // password.
    connect(m_old, SIGNAL(textEdited(QString)), this, SLOT(Slot_input_PSW_changed(QString)));
}

void FormUserChangePassword::reloadUi()
{
    // All three fields are emptied on a reload, so passwords typed earlier do not stay in the
    // form.
    m_old->clear();
    m_new->clear();
    m_confirm->clear();
}

void FormUserChangePassword::Slot_ReloadThisUI(QString ui_key_name, QString)
{
    if (ui_key_name == m_keyName)
        reloadUi();
}

void FormUserChangePassword::Slot_input_PSW_changed(QString)
{
    m_error->clear();
}

void FormUserChangePassword::Warn(const QString &text)
{
    MessageAsker::Warn(QString::fromUtf8("提醒"), text);
}

void FormUserChangePassword::onOkClicked()
{
    Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    // The comparison is made with the password held by the session, so a mistyped one is caught
    // without a request.
    if (m_old->text().simplified() != account->GetPassword()) {
        m_error->setText(QString::fromUtf8("密码错误"));
        return;
    }
    const QString fresh = m_new->text();
    // The length counts characters as typed, spaces included: 6 and 22 pass, 5 and 23 do not. The
    // fields accept up to 50 characters, so an overlong password is refused here instead of being
    // cut silently while typing.
    if (fresh.isEmpty() || fresh.size() < 6 || fresh.size() > 22 || m_confirm->text().isEmpty()) {
        Warn(QString::fromUtf8("请填入有效的新密码(长度6-22)"));
        return;
    }
    if (fresh != m_confirm->text()) {
        Warn(QString::fromUtf8("两次填入的新密码不一致"));
        return;
    }
    account->APIChangePassword(m_old->text(), fresh, m_confirm->text());
    emit signal_close_clicked();
}
