#include "legacy/buttons/Ui_LoginSourceChooser.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/session/Login2_DataDriver.h"
#include "legacy/buttons/Ui_LoginSourceChooser_List.h"

#include <QGridLayout>

namespace {
const char *const kOwnIcon = ":images/voq/login_2/icon_from_voq.png";
const char *const kForumIcon = ":images/voq/login_2/icon_from_bbs.png";
}

Ui_LoginSourceChooser::Ui_LoginSourceChooser(QWidget *parent)
    : Clickable_QLabel(parent)
    , m_parent(parent)
{
    setFixedSize(224, 30);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(".Ui_LoginSourceChooser{background:rgb(235,235,235);"
                  "background-image: url(:images/voq/login_2/bg_login_source.png);"
                  "border: 1px solid rgb(6,10,19);border-radius: 10px;}");

    m_icon = new QWidget(this);
    m_icon->setAutoFillBackground(true);
    m_arrow = new QWidget(this);
    m_arrow->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundPixmap(m_arrow, ":images/voq/login_2/icon_drop_down.png", 0, true);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 0);
    m_grid->setColumnMinimumWidth(0, 13);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnStretch(2, 1);
    m_grid->setColumnStretch(3, 0);
    m_grid->setColumnStretch(4, 0);
    m_grid->setColumnMinimumWidth(4, 10);
    m_grid->addWidget(m_icon, 0, 1, Qt::AlignLeft | Qt::AlignVCenter);
    m_grid->addWidget(m_arrow, 0, 3, Qt::AlignVCenter);
    ShowSourceIcon(2);

    m_list = new Ui_LoginSourceChooser_List(this);
    m_list->hide();

    connect(this, &Clickable_QLabel::clicked, this, &Ui_LoginSourceChooser::Slot_click_this);
    connect(m_list, &Ui_LoginSourceChooser_List::signal_click_btn_login_from, this,
            &Ui_LoginSourceChooser::Slot_login_source_choosed);
}

void Ui_LoginSourceChooser::ShowSourceIcon(int type)
{
    m_iconPath = QString::fromUtf8(type == Ui_LoginSourceChooser_List::OwnAccount ? kOwnIcon : kForumIcon);
    ThisWidgetCommon::SetBackgroundPixmap(m_icon, m_iconPath, 0, true);
}

void Ui_LoginSourceChooser::ShowLastSource()
{
    ShowSourceIcon(MMSCMibSingleton<Login2_DataDriver>::instance()->GetLastLoginSourceType());
}

void Ui_LoginSourceChooser::Slot_click_this()
{
    if (m_list->isVisible())
        return;
    const QPoint corner = mapToGlobal(QPoint(0, 0));
    m_list->setGeometry(corner.x() + 1, corner.y() + 30, m_list->width(), m_list->height());
    m_list->show();
}

void Ui_LoginSourceChooser::Slot_login_source_choosed(int type)
{
    MMSCMibSingleton<Login2_DataDriver>::instance()->SetLastLoginSourceType(type);
    ShowSourceIcon(type);
}
