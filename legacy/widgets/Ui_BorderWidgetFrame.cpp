#include "legacy/widgets/Ui_BorderWidgetFrame.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>

Ui_BorderWidgetFrame::Ui_BorderWidgetFrame(int width, int height, QWidget *parent)
    : QWidget(parent, Qt::Popup)
    , m_width(width)
    , m_height(height)
    , m_parent(parent)
{
    setupUi();
}

void Ui_BorderWidgetFrame::SetContent(QWidget *content)
{
    // QLayout's own add: the grid's next free cell, (0, 0) for the first.
    static_cast<QLayout *>(m_contentLayout)->addWidget(content);
}

void Ui_BorderWidgetFrame::setupUi()
{
    setFixedSize(m_width, m_height);
    setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    ThisImageCommon::SetRoundedMask(this, 3);

    m_border = new QWidget(this);
    m_border->setAttribute(Qt::WA_StyledBackground, true);
    m_border->setStyleSheet("border:1px solid rgb(177,177,177);border-radius:3px;");

    m_mainLayout = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_mainLayout);
    m_mainLayout->setRowStretch(0, 0);
    m_mainLayout->setRowMinimumHeight(0, 1);
    m_mainLayout->setRowStretch(1, 1);
    m_mainLayout->setRowStretch(2, 0);
    m_mainLayout->setRowMinimumHeight(2, 1);
    m_mainLayout->setColumnStretch(0, 0);
    m_mainLayout->setColumnMinimumWidth(0, 1);
    m_mainLayout->setColumnStretch(1, 1);
    m_mainLayout->setColumnStretch(2, 0);
    m_mainLayout->setColumnMinimumWidth(2, 1);

    m_contentLayout = new QGridLayout;
    ThisWidgetCommon::ZeroGridLayout(m_contentLayout);

    m_border->setGeometry(0, 0, m_width, m_height);
    setLayout(m_mainLayout);
    m_mainLayout->addLayout(m_contentLayout, 1, 1);
}
