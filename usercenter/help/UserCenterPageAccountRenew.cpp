#include "usercenter/help/UserCenterPageAccountRenew.h"

#include "app/ServerConfig.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "usercenter/help/UserCenterPageCustomersService.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/labels/Clickable_QLabel.h"

#include <QGridLayout>
#include <QLabel>

UserCenterPageAccountRenew::UserCenterPageAccountRenew(QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundColor(this, 242, 242, 242, 0);
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, 90);
    m_grid->setColumnMinimumWidth(0, 113);
    m_grid->setColumnMinimumWidth(1, 75);
    m_grid->setColumnMinimumWidth(2, 35);
    m_grid->setColumnStretch(4, 1);
    for (int row : {2, 4, 6, 8})
        m_grid->setRowMinimumHeight(row, 20);
    m_grid->setRowStretch(9, 1);
    const char *captions[] = {"客服热线：", "工作时间：", "帮助手册：", "在线客服："};
    for (int i = 0; i < 4; ++i) {
        auto *caption = new QLabel(QString::fromUtf8(captions[i]), this);
        caption->setStyleSheet(kContactCaptionStyle);
        m_grid->addWidget(caption, 2 * i + 1, 1);
    }
    m_hotline = new QLabel(QString::fromStdString(CUSTOMER_SERVICE_HOTLINE), this);
    m_hotline->setTextFormat(Qt::PlainText);
    m_hotline->setStyleSheet(kContactValueStyle);
    auto *hours = new QLabel(QString::fromUtf8("周一至周五9:00-17:00"), this);
    hours->setStyleSheet(kContactValueStyle);
    m_helpLink = new Clickable_QLabel(this);
    m_helpLink->setTextFormat(Qt::PlainText);
    m_helpLink->setText(UserCenterPageCustomersService::HelpAddress());
    m_helpLink->setStyleSheet(kContactValueStyle);
    m_helpLink->setCursor(Qt::PointingHandCursor);
    m_qq = new MyButtonAlphaBack(this, 1, false);
    m_qq->setFixedSize(120, 36);
    m_qq->setText(QString::fromUtf8(" QQ联系 "));
    m_qq->setStyles(".MyButtonAlphaBack{background: rgb(16,164,204);border:1px solid rgb(16,164,204);border-radius: 4px;}",
                    ".MyButtonAlphaBack{background: rgb(20,172,213);border:1px solid rgb(20,172,213);border-radius: 4px;}");
    m_qq->setTextStyle("color: rgb(253,253,253);font:18px;");
    m_grid->addWidget(m_hotline, 1, 3);
    m_grid->addWidget(hours, 3, 3);
    m_grid->addWidget(m_helpLink, 5, 3);
    m_grid->addWidget(m_qq, 7, 3, Qt::AlignLeft);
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
