/*
 * Builds a modal frameless window from a title bar, a content widget and a FrameBody, which is
 * made last because it takes the other two. Later title and icon calls go on to the title bar,
 * size calls to FrameBody, and mouse events to m_drag along with this window.
 */
#include "widgets/kit/frames/PK_From_A.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/frames/FrameBody.h"
#include "widgets/kit/frames/QDialogtopbar_A.h"


PK_From_A::PK_From_A(int width, int height, QWidget *parent) : QWidget(parent)
{
    ThisWidgetCommon::SetBackgroundPixmap(this, ":/images/sys_from_bg.png", 0, false);
    setAttribute(Qt::WA_ShowModal);
    m_content = new QWidget();
    // m_titleBar is still null here, so the bar gets its size from setFixedSize() below.
    resizeFrame(width, height);
    setAutoFillBackground(true);
    setWindowTitle("Corlith");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    m_titleBar = new QDialogtopbar_A(this);
    m_titleBar->setFixedSize(width, 30);
    m_body = std::make_unique<FrameBody>(this, m_titleBar, m_content, FrameBody::Look::Palette);
}

// Defaulted here because the unique_ptr needs the complete FrameBody to delete it.
PK_From_A::~PK_From_A() = default;

void PK_From_A::resizeFrame(int width, int height)
{
    FrameBody::ResizeFrame(this, m_titleBar, width, height, 35);
}

void PK_From_A::setTitle(const QString &title)
{
    m_titleBar->setTitle(title);
}

void PK_From_A::setIcon(const QString &picture)
{
    m_titleBar->setIcon(picture);
}

void PK_From_A::dragPress(QMouseEvent *event)
{
    m_drag.Press(this, event);
}

void PK_From_A::dragMove(QMouseEvent *event)
{
    m_drag.Move(this, event);
}

void PK_From_A::dragRelease(QMouseEvent *)
{
    m_drag.Release(this);
}

void PK_From_A::m_close()
{
    // Emitted first, so directly connected slots run before the window closes.
    emit signalclose();
    close();
}

#include "moc_PK_From_A.cpp"
