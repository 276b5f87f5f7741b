/*
 * Lays out four contact rows and opens two web addresses on a click. The constructor creates the
 * widgets, hands them to a ContactPageGrid row by row and connects the button and the link to
 * their slots. Both addresses come from static methods of UserCenterPageCustomersService, so a
 * change there reaches this page too.
 */
#include "usercenter/help/UserCenterPageAccountRenew.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/help/ContactPageGrid.h"
#include "usercenter/help/UserCenterPageCustomersService.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QLabel>

UserCenterPageAccountRenew::UserCenterPageAccountRenew(QWidget *parent) : QWidget(parent)
{
    ContactPageGrid grid(this, 90, 113);
    m_hotline = grid.Value(QString::fromStdString(CUSTOMER_SERVICE_HOTLINE));
    m_helpLink = new Clickable_QLabel(this);
    // The label shows the very address that Slot_HelpManual_Clicked opens, since both call
    // HelpAddress().
    m_helpLink->setText(UserCenterPageCustomersService::HelpAddress());
    m_helpLink->setStyleSheet(kContactValueStyle);
    m_helpLink->setCursor(Qt::PointingHandCursor);
    m_qq = new MyButtonAlphaBack(this, 1, false);
    m_qq->setFixedSize(120, 36);
    m_qq->setText(QString::fromUtf8(" QQ联系 "));
    m_qq->setStyles(".MyButtonAlphaBack{background: rgb(16,164,204);border:1px solid rgb(16,164,204);border-radius: 4px;}",
                    ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(20,172,213);border-radius: 4px;}");
    m_qq->setTextStyle("color: rgb(253,253,253);font:18px;");
    // The widgets are created above before their rows are added: the members start as nullptr, and
    // a row added earlier would be handed a null pointer.
    grid.AddRow(0, QString::fromUtf8("客服热线："), m_hotline);
    grid.AddRow(1, QString::fromUtf8("工作时间："), grid.Value(QString::fromUtf8("周一至周五9:00-17:00")));
    grid.AddRow(2, QString::fromUtf8("帮助手册："), m_helpLink);
    grid.AddRow(3, QString::fromUtf8("在线客服："), m_qq, Qt::AlignLeft);
    connect(m_qq, &MyButtonAlphaBack::clicked, this, &UserCenterPageAccountRenew::Slot_BtnQQServiceClicked);
    connect(m_helpLink, &Clickable_QLabel::clicked, this, &UserCenterPageAccountRenew::Slot_HelpManual_Clicked);
}

void UserCenterPageAccountRenew::Slot_BtnQQServiceClicked()
{
    ThisWidgetCommon::OpenUrl(UserCenterPageCustomersService::QQAddress());
}

void UserCenterPageAccountRenew::Slot_HelpManual_Clicked()
{
    ThisWidgetCommon::OpenUrl(UserCenterPageCustomersService::HelpAddress());
}
