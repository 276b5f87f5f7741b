/*
 * Lets the user edit the nick and sends it to the account service. A reload under the form's key
 * puts the session's current nick into the field; OK simplifies the text, runs the local check and
 * only then calls the service. A refusal from either lands on the same red line, which the next
 * edit wipes, while success shows a notice and emits the close signal.
 */
#include "usercenter/account/FormUserChangeNick.h"

#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/edits/FormMyDialogEdits.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>

FormUserChangeNick::FormUserChangeNick(QWidget *host) : FormMyDialogTypeB(400, 190, host)
{
    m_keyName = QStringLiteral("FormUserChangeNick");
    QWidget *content = contentWidget();
    m_contentGrid = new QGridLayout(content);
    QGridLayout *g = m_contentGrid;
    ThisWidgetCommon::ZeroGridLayout(g);
    m_nick = new FormMyDialog_LineEditB(160, 28, content);
    m_nick->setMaxLength(30);
    m_error = new QLabel(content);
    m_error->setTextFormat(Qt::PlainText);  // the server's refusal, as text
    m_error->setStyleSheet("color:rgb(227,45,45);font:12px;");
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *caption = new QLabel(QString::fromUtf8("昵称"), content);
    caption->setFixedSize(70, 22);
    caption->setStyleSheet("color:rgb(103,103,103);font:14px;");

    g->setColumnMinimumWidth(0, 142);
    g->setColumnMinimumWidth(2, 160);
    g->setColumnMinimumWidth(3, 5);
    for (int c = 0; c < 4; ++c)
        g->setColumnStretch(c, 0);
    // Only column 4, which holds the error line, stretches, so spare width goes to the message and
    // the field does not shift when the text changes.
    g->setColumnStretch(4, 1);
    g->setRowMinimumHeight(0, 30);
    for (int r = 1; r <= 3; ++r)
        g->setRowMinimumHeight(r, 50);
    for (int r = 0; r <= 3; ++r)
        g->setRowStretch(r, 0);
    g->setRowStretch(4, 1);
    g->addWidget(caption, 1, 0, Qt::AlignRight);
    g->addWidget(m_nick, 1, 2, Qt::AlignLeft);
    g->addWidget(m_error, 1, 4, Qt::AlignVCenter);
    GetGrid()->setColumnMinimumWidth(1, 30);
    GetGrid()->setColumnMinimumWidth(2, 174);
    // textEdited fires when the user types but not on setText, so refilling the field on a reload
    // does not run this slot.
    connect(m_nick, SIGNAL(textEdited(QString)), this, SLOT(Slot_input_nick_changed(QString)));
}

void FormUserChangeNick::reloadUi()
{
    m_nick->clear();
}

void FormUserChangeNick::Slot_ReloadThisUI(QString ui_key_name, QString)
{
    if (ui_key_name != m_keyName)
        return;
    reloadUi();
    m_nick->setText(MMSCMibSingleton<Login2_DataDriver>::instance()->GetName());
}

void FormUserChangeNick::Slot_input_nick_changed(QString)
{
    m_error->clear();
}

// The length is measured by Local8BitLength, apart from the field's own limit of 30 characters: a
// result of 26 passes, 27 is refused. One double quote, backslash, square bracket or brace
// anywhere is enough to refuse the nick.
QString FormUserChangeNick::CheckNick(const QString &nick)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\\"\\[\\]{}]"));
    if (nick.isEmpty() || ThisStringCommon::Local8BitLength(nick) > 26 || nick.contains(forbidden))
        return QString::fromUtf8("昵称格式错误");
    // A nick that looks like a mobile number would pass for one at sign-in.
    static const QRegularExpression mobile(QStringLiteral("^1[3|4|5|7|8]\\d{9}$"),
                                           QRegularExpression::CaseInsensitiveOption);
    // The pattern is anchored at both ends: 1, 3 and nine more digits are refused, but with ten
    // more digits the nick passes.
    if (mobile.match(nick).hasMatch())
        return QString::fromUtf8("昵称格式不允许");
    return QString();
}

void FormUserChangeNick::onOkClicked()
{
    const QString nick = m_nick->text().simplified();
    Login2_DataDriver *account = MMSCMibSingleton<Login2_DataDriver>::instance();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    // An unchanged nick counts as success before CheckNick and without a service call, so a
    // current nick that breaks the local rules can still be confirmed.
    if (nick == account->GetName()) {
        hub->Slot_show_msg_notice_for_mat(QString::fromUtf8("昵称修改成功"), true);
        emit signal_close_clicked();
        return;
    }
    const QString refusal = CheckNick(nick);
    if (!refusal.isEmpty()) {
        m_error->setText(refusal);
        return;
    }
    // On false the form stays open with the typed nick, so the user can correct it and press OK
    // again.
    if (!account->APIChangeNick(nick)) {
        m_error->setText(ThisStringCommon::ElideChars(account->GetLastError(), 0, 8));
        return;
    }
    hub->Slot_show_msg_notice_for_mat(QString::fromUtf8("昵称修改成功"), true);
    emit signal_close_clicked();
}
