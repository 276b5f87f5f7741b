/*
 * Shows the signed-in account and passes the user's clicks on to the hub. Data arrives through one
 * slot connected to the hub's reload signal: the page's bare key carries a JSON object with
 * avatar, nick and mobile number, and a key with a suffix carries a single value as plain text. In
 * the other direction, the modify buttons and the avatar share one slot that maps a number to a
 * form key, and the remaining buttons call the hub directly. The page never writes a changed value
 * itself; it waits for the next reload.
 */
#include "usercenter/account/UserCenterPageAccount.h"

#include "app/FileLogger.h"
#include "data/net/ThisJsonCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "drivers/AllDataDriverManager.h"
#include "data/session/Login2_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/avatars/UI_Updateable_Avatar.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/labels/Clickable_QLabel.h"
#include "widgets/kit/labels/GN_QLabel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocument>

namespace {

namespace FILE_LOCAL {
// The leading dot makes the selector match QLabel itself and not its subclasses, so a derived
// label needs a style sheet that names its own class.
const char kValueStyle[] = ".QLabel{color:rgb(88,88,88);font: 16px;}";
} // namespace FILE_LOCAL

// The id is the number the button's click hands to slot_btn_modify_clicked, so it must be one of
// the cases in that switch.
MyButtonAlphaBack *ModifyButton(QWidget *parent, int id)
{
    const QString style = ".MyButtonAlphaBack{color:rgb(20,172,213);font:16px;}";
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    // The same style is given for both states, so this button keeps one look, unlike those from
    // FilledButton.
    button->setStyles(style, style);
    // The label's own text, so the button's own style sheet colours it.
    button->QLabel::setText(QString::fromUtf8("修改"));
    button->setId(id);
    return button;
}

MyButtonAlphaBack *FilledButton(QWidget *parent, const QString &text, int w, int h, const QString &textStyle)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setStyles(".MyButtonAlphaBack{background: rgb(16,164,204);border:1px solid rgb(16,164,204);border-radius: 4px;}",
                      ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(20,172,213);border-radius: 4px;}");
    button->setText(text);
    button->setTextStyle(textStyle);
    button->setFixedSize(w, h);
    return button;
}

} // namespace

UserCenterPageAccount::UserCenterPageAccount(QWidget *parent)
    : QWidget(parent), m_keyName(QStringLiteral("UserCenterPageAccount"))
{
    ThisWidgetCommon::SetBackgroundColor(this, 242, 242, 242, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);

    m_avatar = new UI_Updateable_Avatar(80, 80, this, ":images/voqvr/avatar/bg_default_avatar_mask_80_gray.png",
                                        ":/images/voqvr/avatar/bg_default_avatar.png");
    m_nick = new QLabel(QString::fromUtf8("账号"), this);
    // Nick, mobile number and balance come from the server: shown as text, never as markup.
    m_nick->setTextFormat(Qt::PlainText);
    m_nick->setStyleSheet(FILE_LOCAL::kValueStyle);
    m_password = new QLineEdit(this);
    m_password->setStyleSheet("background: transparent;border:0px;color:rgb(137,150,168);font: 14px;");
    m_password->setEchoMode(QLineEdit::Password);
    // Five bullets whatever the password: the session password never reaches the page.
    m_password->setText(QStringLiteral("*****"));
    m_password->setReadOnly(true);
    m_password->setEnabled(false);
    m_mobile = new QLabel(QString::fromUtf8("手机号"), this);
    m_mobile->setTextFormat(Qt::PlainText);
    m_mobile->setStyleSheet(FILE_LOCAL::kValueStyle);
    m_balance = new Clickable_QLabel(this);
    m_balance->setTextFormat(Qt::PlainText);
    // Clickable_QLabel is a subclass, so the selector in kValueStyle would not match it; the same
    // look is repeated under its own class name.
    m_balance->setStyleSheet(".Clickable_QLabel{color:rgb(88,88,88);font: 16px;}");
    m_balance->setToolTip(QString::fromUtf8("点击刷新积分余额"));
    // A placeholder until the first reload whose key ends in the balance suffix; the JSON reload
    // does not carry the balance.
    m_balance->setText(QStringLiteral("0.00"));
    m_nickButton = ModifyButton(this, 4);
    m_passwordButton = ModifyButton(this, 2);
    m_mobileButton = ModifyButton(this, 3);
    m_charge = FilledButton(this, QString::fromUtf8("充值"), 56, 26, "color: rgb(255,255,255);font: 14px;");
    m_tradeLog = FilledButton(this, QString::fromUtf8("查看"), 56, 26, "color: rgb(255,255,255);font: 14px;");
    m_logout = FilledButton(this, QString::fromUtf8("退出登录"), 230, 38, "color: rgb(255,255,255);font:18px;");
    BuildGrid();
    // The log-out button is in no grid cell, so it is placed by hand after the grid is built and
    // raised above the other children.
    m_logout->move(128, 425);
    m_logout->raise();

    // Both the full reload and the single-value updates come in through this one connection;
    // without it the page would keep its placeholder texts.
    connect(UiDriverManager::instance(), &UiDriverManager::Signal_GenericReloadUIByKeyName, this,
            &UserCenterPageAccount::Slot_ReloadUI);
    connect(m_logout, &MyButtonAlphaBack::clicked, this, &UserCenterPageAccount::slot_btn_logout_clicked);
    // The three buttons share one slot, and the int that comes with the signal tells it which form
    // to open.
    for (MyButtonAlphaBack *button : {m_nickButton, m_passwordButton, m_mobileButton})
        connect(button, &MyButtonAlphaBack::Iclicked, this, &UserCenterPageAccount::slot_btn_modify_clicked);
    connect(m_avatar, &UI_UserAvatar::Signal_head_pic_clicked, this, &UserCenterPageAccount::slot_avatar_modify_clicked);
    connect(m_balance, &Clickable_QLabel::clicked, this, &UserCenterPageAccount::slot_ql_bonus_point_clicked);
    connect(m_charge, &MyButtonAlphaBack::clicked, this, &UserCenterPageAccount::slot_btn_charge_clicked);
    connect(m_tradeLog, &MyButtonAlphaBack::clicked, this, &UserCenterPageAccount::slot_btn_trade_log_clicked);
}

// Odd rows hold content and even rows are spacers 43 pixels high, except that row 10 stretches to
// take the spare height. Column 4 does the same for the spare width, which keeps the content at
// the top left.
void UserCenterPageAccount::BuildGrid()
{
    m_grid->setColumnMinimumWidth(0, 50);
    m_grid->setColumnMinimumWidth(1, 110);
    m_grid->setColumnMinimumWidth(2, 192);
    for (int column = 0; column <= 3; ++column)
        m_grid->setColumnStretch(column, 0);
    m_grid->setColumnStretch(4, 1);
    for (int row = 0; row <= 9; ++row) {
        m_grid->setRowStretch(row, 0);
        if (row % 2 == 0)
            m_grid->setRowMinimumHeight(row, 43);
    }
    m_grid->setRowStretch(10, 1);
    m_grid->setRowMinimumHeight(1, 83);

    const QStringList captions = {QString::fromUtf8("密码："), QString::fromUtf8("手机号："),
                                  QString::fromUtf8("积分余额 ："), QString::fromUtf8("交易记录 ：")};
    for (int j = 0; j < captions.size(); ++j) {
        auto *caption = new QLabel(captions.at(j), this);
        caption->setStyleSheet("color:rgb(77,86,101);font: 16px;");
        // Caption j goes to row 2 * j + 3, so the four land in rows 3, 5, 7 and 9. The widgets
        // placed below use these row numbers directly, so a new caption in the middle means moving
        // them too.
        m_grid->addWidget(caption, 2 * j + 3, 1, Qt::AlignLeft | Qt::AlignTop);
    }
    m_grid->addWidget(m_avatar, 1, 1, Qt::AlignLeft);
    m_grid->addWidget(m_nick, 1, 2, Qt::AlignLeft);
    m_grid->addWidget(m_nickButton, 1, 3, Qt::AlignLeft);
    m_grid->addWidget(m_password, 3, 2, Qt::AlignLeft);
    m_grid->addWidget(m_passwordButton, 3, 3, Qt::AlignTop);
    m_grid->addWidget(m_mobile, 5, 2, Qt::AlignLeft);
    m_grid->addWidget(m_mobileButton, 5, 3, Qt::AlignTop);
    m_grid->addWidget(m_balance, 7, 2, Qt::AlignLeft);
    m_grid->addWidget(m_charge, 7, 3, Qt::AlignTop);
    m_grid->addWidget(m_tradeLog, 9, 2, Qt::AlignTop);
}

void UserCenterPageAccount::RequestBonusPointRefresh()
{
    UiDriverManager::instance()->slot_ui_refresh_request_to_data_driver(AllDataDriverManager::TaskBonusPoints, true);
}

void UserCenterPageAccount::SetNick(QString nick)
{
    // The label shows a shortened nick and the tool tip the whole one. The tip goes through
    // PlainToolTip because Qt would render text that looks like rich text as markup.
    m_nick->setText(ThisStringCommon::ElideChars(nick, 0, 10));
    m_nick->setToolTip(ThisWidgetCommon::PlainToolTip(nick));
}

void UserCenterPageAccount::SetMobile(QString mobile)
{
    // A number made only of white space counts as none: the label then invites the user to bind
    // one and the button reads "绑定". The button still opens the same form in both cases.
    if (mobile.simplified().isEmpty()) {
        m_mobile->setText(QString::fromUtf8("绑定手机，账户更加安全"));
        // The base class's setText is called here as in ModifyButton, so the button's own style
        // sheet goes on colouring the text.
        m_mobileButton->QLabel::setText(QString::fromUtf8("绑定"));
        return;
    }
    m_mobile->setText(mobile);
    m_mobileButton->QLabel::setText(QString::fromUtf8("修改"));
}

void UserCenterPageAccount::ReloadAll(const QString &json)
{
    Json::Value data;
    // Parsing comes before any widget is touched, so a malformed reload leaves the page showing
    // what it had.
    if (!ThisJsonCommon::ParseObject(json, &data)) {
        LogWarn("UserCenterPageAccount: the account reload is not a JSON object");
        return;
    }
    QString avatar, name, mobile;
    ThisJsonCommon::OptString(data, "avatarPic", avatar);
    ThisJsonCommon::OptString(data, "name", name);
    ThisJsonCommon::OptString(data, "mobile", mobile);
    m_avatar->setAvatarUrl(avatar);
    SetNick(name);
    SetMobile(mobile);
}

void UserCenterPageAccount::Slot_ReloadUI(QString key, QString value)
{
    // The exact key is tested first, because it also passes the contains test below but carries
    // JSON instead of a single value.
    if (key == m_keyName) {
        ReloadAll(value);
        return;
    }
    // A partial key is the page's name plus a suffix: "UserCenterPageAccount/Mobile" with a number
    // as value changes the mobile line only. A key with none of the suffixes below is ignored.
    if (!key.contains(m_keyName))
        return;
    if (key.contains("/Avatar"))
        m_avatar->setAvatarUrl(value);
    else if (key.contains("/Mobile"))
        SetMobile(value);
    else if (key.contains("/Nick"))
        SetNick(value);
    else if (key.contains("/BonusPoint"))
        m_balance->setText(value);
}

// Ids 2 to 4 are set on the modify buttons in the constructor, and 1 is passed by the avatar's
// slot. An unknown id returns before the null key could be used.
void UserCenterPageAccount::slot_btn_modify_clicked(int id)
{
    const char *key = nullptr;
    switch (id) {
    case 1: key = "SelectAvatarWidget"; break;
    case 2: key = "FormUserChangePassword"; break;
    case 3: key = "FormUserChangeMobile"; break;
    case 4: key = "FormUserChangeNick"; break;
    default: return;
    }
    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName(QString::fromLatin1(key), QString());
}

void UserCenterPageAccount::slot_btn_logout_clicked()
{
    UiDriverManager::instance()->Logout(0);
}

void UserCenterPageAccount::slot_avatar_modify_clicked()
{
    slot_btn_modify_clicked(1);
}

void UserCenterPageAccount::slot_ql_bonus_point_clicked()
{
    // The notice appears only when the query reports success. The label is not set here; the new
    // balance reaches it through Slot_ReloadUI.
    if (MMSCMibSingleton<Login2_DataDriver>::instance()->APIGetBonusPoints())
        UiDriverManager::instance()->Slot_show_msg_notice_for_mat(QString::fromUtf8("余额已刷新"), true);
}

void UserCenterPageAccount::slot_btn_charge_clicked()
{
    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName(QStringLiteral("FormUserCharge"), QString());
}

void UserCenterPageAccount::slot_btn_trade_log_clicked()
{
    // The trade log opens the same form as the top-up button; the second argument, empty there, is
    // what tells the two requests apart.
    UiDriverManager::instance()->Slot_ShowFormOnStageLevelByKeyName(QStringLiteral("FormUserCharge"),
                                                                    QStringLiteral("/tradingRecord"));
}
