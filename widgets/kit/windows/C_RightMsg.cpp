/*
 * Builds a picture panel once, in its constructor; afterwards only the picture's visibility
 * changes, and the fixed size keeps the panel as large without it.
 */
#include "widgets/kit/windows/C_RightMsg.h"

#include "app/helpers/ThisImageCommon.h"

#include <QBrush>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

C_RightMsg::C_RightMsg(QWidget *parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::CustomizeWindowHint);
    // An explicit hide keeps the panel from appearing together with its parent.
    hide();
    // Without the automatic fill the palette's brush would not be painted for a child widget; the
    // brush repeats its picture across the area.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(backgroundRole(), QBrush(ThisImageCommon::PixmapOf(QStringLiteral(":/images/sys_bg_null.png"))));
    setPalette(palette);

    m_picture = new QLabel(this);
    m_picture->setPixmap(ThisImageCommon::PixmapOf(QStringLiteral(":/images/sys_RightMsg.png")));

    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(0);
    m_grid->setVerticalSpacing(0);
    m_grid->setColumnStretch(0, 1);
    m_grid->setRowStretch(0, 1);
    m_grid->addWidget(m_picture, 0, 0);
    setFixedSize(220, 120);
}

void C_RightMsg::setPictureVisible(bool on)
{
    m_picture->setVisible(on);
}

#include "moc_C_RightMsg.cpp"
