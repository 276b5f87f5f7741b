#include "legacy/tasks/MainPageTasksSelectStatus.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"
#include "widgets/kit/controls/C_WidgetBar.h"

#include <QGridLayout>
#include <QLabel>

namespace {

MyButtonAlphaBack *PopupButton(QWidget *parent, const QString &text, int x, int y)
{
    auto *button = new MyButtonAlphaBack(parent, 1, true);
    button->setShadowOffset(1, 1);
    button->setText(text);
    button->setFixedSize(70, 26);
    button->setStyles(".MyButtonAlphaBack{background: rgb(230,239,254);border:1px solid rgb(150,149,146);"
                      "border-radius: 3px;}",
                      ".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid rgb(150,149,146);"
                      "border-radius: 3px;}");
    button->setTextStyle("color: rgb(51,51,51);");
    button->move(x, y);
    button->raise();
    return button;
}

QWidget *Border(QWidget *parent)
{
    auto *border = new QWidget(parent);
    border->setFixedWidth(1);
    border->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(border, 178, 178, 178, 0);
    return border;
}

} // namespace

MainPageTasksSelectStatus::MainPageTasksSelectStatus(QWidget *owner)
    : QWidget(owner, Qt::Popup)
    , m_owner(owner)
{
    setFixedSize(155, 105);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 253, 253, 253, 0);
    ThisImageCommon::SetRoundedMask(this, 3);
    m_top = new C_WidgetBar(":images/voq/tasks/popup/top_", 155, 30, this);
    m_bottom = new C_WidgetBar(":images/voq/tasks/popup/bottom_", 155, 40, this);
    m_left = Border(this);
    m_right = Border(this);
    m_target = new QLabel(this);
    m_target->setAlignment(Qt::AlignCenter);
    m_target->setStyleSheet("color:rgb(64,145,208);font:bold 14px;");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, 30);
    m_grid->setRowStretch(1, 1);
    m_grid->setRowMinimumHeight(2, 40);
    m_grid->addWidget(m_top, 0, 0);
    m_grid->addWidget(m_bottom, 2, 0);
    m_middleGrid = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_middleGrid);
    m_middleGrid->setColumnStretch(1, 1);
    m_middleGrid->addWidget(m_left, 0, 0);
    m_middleGrid->addWidget(m_target, 0, 1, Qt::AlignCenter);
    m_middleGrid->addWidget(m_right, 0, 2);
    m_grid->addLayout(m_middleGrid, 1, 0);

    m_prompt = new QLabel(QStringLiteral("变更状态为："), this);
    m_prompt->setStyleSheet("color:rgb(68,68,68);font:12px;");
    m_prompt->setGeometry(10, 5, 100, 20);
    m_prompt->raise();
    m_save = PopupButton(this, QStringLiteral("保存"), 5, 70);
    m_close = PopupButton(this, QStringLiteral("关闭"), 80, 70);

    connect(this, SIGNAL(signal_change_status()), owner, SLOT(slot_change_status()));
    connect(m_save, &MyButtonAlphaBack::clicked, this, &MainPageTasksSelectStatus::slot_mbtn_ok_clicked);
    connect(m_close, &MyButtonAlphaBack::clicked, this, &MainPageTasksSelectStatus::slot_mbtn_close_clicked);
    hide();
}

void MainPageTasksSelectStatus::slot_mbtn_tasks_refresh_clicked(int status)
{
    m_target->setText(status != 0 ? QStringLiteral("进行中") : QStringLiteral("已完成"));
}

void MainPageTasksSelectStatus::slot_mbtn_ok_clicked()
{
    hide();
    emit signal_change_status();
}

void MainPageTasksSelectStatus::slot_mbtn_close_clicked()
{
    hide();
}
