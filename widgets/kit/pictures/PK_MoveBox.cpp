#include "widgets/kit/pictures/PK_MoveBox.h"

#include <QGridLayout>
#include <QMouseEvent>

#include <algorithm>

PK_MoveBox::PK_MoveBox(QWidget *parent) : QLabel(parent), m_parent(parent)
{
    setStyleSheet("border: 1px #6490b6; border-style:solid;background-image:url(:/images/information_move_dian.png);");
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setRowStretch(0, 1);
    m_layout->setRowStretch(1, 0);
    m_layout->setRowMinimumHeight(1, 6);
    m_layout->setColumnStretch(0, 1);
    m_layout->setColumnStretch(1, 0);
    m_layout->setColumnMinimumWidth(1, 6);
    m_handle = new QLabel();
    m_handle->setFixedSize(6, 6);
    m_handle->setStyleSheet("border: 0px;background-image:url(:/images/change_head_right_bottom_dian.png);");
    m_handle->setCursor(Qt::SizeFDiagCursor);
    m_layout->addWidget(m_handle, 1, 1);
}

void PK_MoveBox::setArea(int width, int height)
{
    m_areaWidth = width;
    m_areaHeight = height;
}

void PK_MoveBox::setBoxSize(int width, int height)
{
    m_boxWidth = width;
    m_boxHeight = height;
}

QRect PK_MoveBox::boxRect()
{
    m_boxRect = QRect(m_boxX, m_boxY, m_boxWidth, m_boxHeight);
    return m_boxRect;
}

bool PK_MoveBox::OnOuterLine(const QPoint &at) const
{
    return at.x() == 0 || at.y() == 0 || at.x() == width() - 1 || at.y() == height() - 1;
}

void PK_MoveBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->pos();
    const QPoint global = event->globalPos();
    if (m_handle->geometry().contains(at)) {
        m_mode = Resizing;
        m_offsetX = global.x() - width();
        m_offsetY = global.y() - height();
        return;
    }
    if (OnOuterLine(at)) {
        m_mode = Idle;
        return;
    }
    m_mode = Moving;
    m_offsetX = global.x() - x();
    m_offsetY = global.y() - y();
    setCursor(Qt::SizeAllCursor);
}

void PK_MoveBox::mouseMoveEvent(QMouseEvent *event)
{
    if (m_mode == Moving)
        MoveTo(event->globalPos());
    else if (m_mode == Resizing)
        ResizeTo(event->globalPos());
}

void PK_MoveBox::MoveTo(const QPoint &global)
{
    int nx = std::max(0, global.x() - m_offsetX);
    int ny = std::max(0, global.y() - m_offsetY);
    nx = std::min(nx, m_areaWidth - m_boxWidth);
    ny = std::min(ny, m_areaHeight - m_boxHeight);
    m_boxX = nx;
    m_boxY = ny;
    move(nx, ny);
}

void PK_MoveBox::ResizeTo(const QPoint &global)
{
    int nw = global.x() - m_offsetX;
    int nh = global.y() - m_offsetY;
    if (m_boxX + nw > m_areaWidth)
        nw = m_areaWidth - m_boxX;
    if (m_boxY + nh > m_areaHeight)
        nh = m_areaHeight - m_boxY;
    int side = std::min(nw, nh);
    if (side <= 10)
        side = 10;
    m_boxWidth = side;
    m_boxHeight = side;
    setFixedSize(side, side);
}

void PK_MoveBox::mouseReleaseEvent(QMouseEvent *)
{
    if (m_mode == Moving)
        setCursor(Qt::ArrowCursor);
    m_mode = Idle;
    emit overmove();
}

#include "moc_PK_MoveBox.cpp"
