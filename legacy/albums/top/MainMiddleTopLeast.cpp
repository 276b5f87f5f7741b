/*
 * Shows a bold title on a bar 40 pixels high; a double click on the bar switches the top-level
 * window between maximised and normal size.
 */
#include "legacy/albums/top/MainMiddleTopLeast.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QGridLayout>
#include <QLabel>

MainMiddleTop::MainMiddleTop(QWidget *parent)
    : QWidget(parent)
    , m_parent(parent)
{
    setFixedHeight(40);
    ThisWidgetCommon::SetBackgroundColor(this, 240, 242, 245, 0);
    m_title = new QLabel(this);
    m_title->setStyleSheet("color:rgb(51,51,51);font:bold 15px;");
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    // Column 0 holds no widget and only indents the title by 20 pixels.
    m_grid->setColumnMinimumWidth(0, 20);
    m_grid->setColumnStretch(1, 1);
    m_grid->addWidget(m_title, 0, 1, Qt::AlignVCenter | Qt::AlignLeft);
}

void MainMiddleTop::SetTitle(QString title)
{
    m_title->setText(title);
}

void MainMiddleTop::mouseDoubleClickEvent(QMouseEvent *)
{
    // window() gives this widget itself when it has no window above it, so the result is never
    // null.
    QWidget *top = window();
    if (top->isMaximized())
        top->showNormal();
    else
        top->showMaximized();
}
