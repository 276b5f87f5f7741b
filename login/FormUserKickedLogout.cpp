#include "login/FormUserKickedLogout.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "engine/UE4_Caller.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>
#include <QLabel>

namespace {

MyButtonAlphaBack *DialogButton(QWidget *parent, const QString &text, const QString &enter, const QString &leave)
{
    auto *button = new MyButtonAlphaBack(parent, 1, false);
    button->setStyles(enter, leave);
    button->setTextStyle("color: rgb(255,255,255);font:14px;");
    button->setText(text);
    return button;
}

} // namespace

FormUserKickedLogout::FormUserKickedLogout(QWidget *parent) : QWidget(parent)
{
    setFixedSize(m_width, m_height);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowMinimumHeight(0, 30);
    m_grid->setRowMinimumHeight(1, 40);
    for (int row = 0; row <= 4; ++row)
        m_grid->setRowStretch(row, 0);
    m_grid->setRowStretch(5, 1);

    m_title = new QWidget(this);
    m_title->setFixedSize(400, 30);
    ThisWidgetCommon::SetBackgroundColor(m_title, 20, 172, 213, 0);
    m_grid->addWidget(m_title, 0, 0, 1, 3);

    m_message = new QLabel(this);
    m_message->setFixedSize(258, 14);
    m_message->setStyleSheet("color:rgb(51,51,51);font:14px;");
    m_message->setText(QString::fromUtf8("您的帐号已在其他电脑登录，请重新登录"));
    m_grid->addWidget(m_message, 2, 1, Qt::AlignLeft);

    m_relogin = DialogButton(this, QString::fromUtf8("重新登录"),
                             ".MyButtonAlphaBack{background: rgb(214,214,214);border:0px solid rgb(214,214,214);"
                             "border-radius: 3px;}",
                             ".MyButtonAlphaBack{background: rgb(204,204,204);border:0px solid rgb(204,204,204);"
                             "border-radius: 3px;}");
    m_relogin->setGeometry(103, 120, 75, 30);
    m_relogin->raise();
    m_closeText = DialogButton(this, QString::fromUtf8("关闭"),
                               ".MyButtonAlphaBack{background: rgb(20,150,185);border:0px solid rgb(20,150,185);"
                               "border-radius: 3px;}",
                               ".MyButtonAlphaBack{background: rgb(20,172,213);border:0px solid rgb(20,172,213);"
                               "border-radius: 3px;}");
    m_closeText->setGeometry(220, 120, 75, 30);
    m_closeText->raise();

    m_windowClose = new My_button(2, this);
    m_windowClose->setImage(":images/voq/common/btn_close_window_2.png");
    m_windowClose->move(width() - 5 - m_windowClose->width(), 5);
    m_windowClose->raise();

    connect(m_relogin, &MyButtonAlphaBack::clicked, this, &FormUserKickedLogout::slot_btn_window_mbtn_ok_clicked);
    connect(m_closeText, &MyButtonAlphaBack::clicked, this, &FormUserKickedLogout::slot_btn_window_close_clicked);
    connect(m_windowClose, &My_button::clicked, this, &FormUserKickedLogout::slot_btn_window_close_clicked);
}

void FormUserKickedLogout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_windowClose->move(width() - 5 - m_windowClose->width(), 5);
}

void FormUserKickedLogout::Slot_ReloadThisUI(QString key_name, QString)
{
    if (key_name != m_keyName)
        return;
    // The message is fixed: nothing to refresh.
}

void FormUserKickedLogout::slot_btn_window_close_clicked()
{
    emit signal_close_clicked();
    // The player's end reads /proc: a worker's, which the program's end
    // waits for within its bound.
    MMSCMibSingleton<UE4_Caller>::instance()->KillUE4ClientOffThread();
    MMSCMibSingleton<UiDriverManager>::instance()->Qclose();
}

void FormUserKickedLogout::slot_btn_window_mbtn_ok_clicked()
{
    emit signal_close_clicked();
    UiDriverManager *hub = MMSCMibSingleton<UiDriverManager>::instance();
    hub->ShowLoginScreen();
    hub->showAutoLogin();
}
