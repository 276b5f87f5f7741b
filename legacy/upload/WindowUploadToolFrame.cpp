#include "legacy/upload/WindowUploadToolFrame.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "legacy/windows/WindowUserSetting_Head.h"
#include "widgets/kit/buttons/MyButtonAlphaBack.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>

WindowUploadToolFrame::WindowUploadToolFrame(QWidget *parent)
    : MoveWidget_Base(parent)
{
}

void WindowUploadToolFrame::SetupFrame(const QString &windowTitle, const QString &headTitle)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    const QRect area = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                        : QRect(0, 0, m_width, m_height);
    setGeometry((area.width() - m_width) / 2, (area.height() - m_height) / 2, m_width, m_height);
    setFixedSize(m_width, m_height);
    setWindowIcon(KeptPictures::Icon(QStringLiteral(":/images/voq/voq.ico")));
    setWindowTitle(windowTitle);
    ThisImageCommon::SetRoundedMask(this, 1.5);

    auto *mainGrid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(mainGrid);
    m_head = new WindowUserSetting_Head(this);
    m_head->SetTitle(headTitle);
    auto *body = new QWidget(this);
    ThisWidgetCommon::SetBackgroundColor(body, 255, 255, 255, 0);
    m_bottom = new QWidget(this);
    if (!ThisWidgetCommon::SetBackgroundPixmap(m_bottom, QStringLiteral(":images/voq/usersetting/bg_setting_bottom.png"),
                                               0, true))
        m_bottom->setFixedSize(m_width, 42);
    mainGrid->addWidget(m_head, 0, 0);
    mainGrid->addWidget(body, 1, 0);
    mainGrid->addWidget(m_bottom, 2, 0);
    mainGrid->setRowStretch(1, 1);

    // The content between two grey one-pixel rules.
    auto *bodyGrid = new QGridLayout(body);
    ThisWidgetCommon::ZeroGridLayout(bodyGrid);
    auto *leftRule = new QWidget(body);
    auto *rightRule = new QWidget(body);
    for (QWidget *rule : {leftRule, rightRule}) {
        rule->setFixedWidth(1);
        ThisWidgetCommon::SetBackgroundColor(rule, 178, 178, 178, 0);
    }
    m_content = new QWidget(body);
    bodyGrid->addWidget(leftRule, 0, 0);
    bodyGrid->addWidget(m_content, 0, 1);
    bodyGrid->addWidget(rightRule, 0, 2);
    bodyGrid->setColumnStretch(1, 1);
}

MyButtonAlphaBack *WindowUploadToolFrame::BottomButton(QWidget *bar, const QString &text)
{
    auto *button = new MyButtonAlphaBack(bar, 1, true);
    button->setStyles(QStringLiteral(".MyButtonAlphaBack{background: rgb(230,239,254);border:1px solid "
                                     "rgb(150,149,146);border-radius: 3px;}"),
                      QStringLiteral(".MyButtonAlphaBack{background: rgb(251,252,253);border:1px solid "
                                     "rgb(150,149,146);border-radius: 3px;}"));
    button->setTextStyle(QStringLiteral("color: rgb(51,51,51);"));
    button->setShadowOffset(1, 1);
    button->setFixedSize(70, 26);
    button->setText(text);
    return button;
}

void WindowUploadToolFrame::slot_btn_window_minimize_clicked()
{
    showMinimized();
}

void WindowUploadToolFrame::slot_btn_window_close_clicked()
{
    hide();
}
