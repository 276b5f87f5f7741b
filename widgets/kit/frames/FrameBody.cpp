#include "widgets/kit/frames/FrameBody.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

QLabel *BorderLabel(const QString &picture, FrameBody::Look look)
{
    auto *label = new QLabel();
    if (look == FrameBody::Look::StyleSheet)
        label->setStyleSheet(QString("background-image:url(%1)").arg(picture));
    else
        ThisWidgetCommon::SetBackgroundPixmap(label, picture, 0, false);
    return label;
}

} // namespace

FrameBody::FrameBody(QWidget *window, QWidget *titleBar, QWidget *content, Look look)
{
    m_main = new QGridLayout(window);
    ThisWidgetCommon::ZeroGridLayout(m_main);
    m_main->setRowStretch(0, 0);
    m_main->setRowMinimumHeight(0, 23);
    m_main->setRowStretch(1, 1);
    m_topRow = new QHBoxLayout();
    m_bodyRow = new QHBoxLayout();
    m_main->addLayout(m_topRow, 0, 0);
    m_main->addLayout(m_bodyRow, 1, 0);
    m_topRow->addWidget(titleBar);
    BuildBody(content, look);
}

void FrameBody::BuildBody(QWidget *content, Look look)
{
    m_layout = new QGridLayout();
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    m_layout->setRowStretch(0, 1);
    m_layout->setRowStretch(1, 0);
    m_layout->setRowMinimumHeight(1, 15);
    m_layout->setColumnStretch(0, 0);
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(2, 0);
    m_layout->setColumnMinimumWidth(0, 6);
    m_layout->setColumnMinimumWidth(2, 6);

    m_middleLeft = BorderLabel(":/images/login_middle_left.png", look);
    m_middleRight = BorderLabel(":/images/login_middle_right.png", look);
    m_bottomLeft = BorderLabel(":/images/login_bottom_left.png", look);
    m_bottomCentre = BorderLabel(":/images/login_bottom_center.png", look);
    m_bottomRight = BorderLabel(":/images/login_bottom_right.png", look);
    for (QLabel *bottom : {m_bottomLeft, m_bottomCentre, m_bottomRight})
        bottom->setFixedHeight(15);

    m_layout->addWidget(m_middleLeft, 0, 0);
    m_layout->addWidget(m_middleRight, 0, 2);
    m_layout->addWidget(m_bottomLeft, 1, 0);
    m_layout->addWidget(m_bottomCentre, 1, 1);
    m_layout->addWidget(m_bottomRight, 1, 2);
    m_layout->addWidget(content, 0, 1);
    m_bodyRow->addLayout(m_layout);

    MakeTransparent(content);
}

void FrameBody::ResizeFrame(QWidget *window, QWidget *titleBar, int width, int height, int barHeight)
{
    window->setFixedSize(width, height);
    ThisImageCommon::SetRoundedMask(window, 4);
    if (titleBar)
        titleBar->setFixedSize(width, barHeight);
}

void FrameBody::MakeTransparent(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setBrush(widget->backgroundRole(), QBrush(Qt::transparent, Qt::SolidPattern));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}
