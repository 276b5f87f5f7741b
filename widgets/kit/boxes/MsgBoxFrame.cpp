#include "widgets/kit/boxes/MsgBoxFrame.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"
#include "widgets/kit/windows/ScreenBlending.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>

bool MsgBoxFrame::Dress(QDialog *box)
{
    box->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    if (!ScreenBlending::Available())
        return false;
    box->setAttribute(Qt::WA_TranslucentBackground);
    ThisWidgetCommon::SetBackgroundColorAlpha(box, 5, 5, 5, 100, 0);
    return true;
}

void MsgBoxFrame::PaintLine(QDialog *box)
{
    QPainter painter(box);
    painter.setPen(QColor(170, 170, 170));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box->rect().adjusted(0, 0, -1, -1));
}

MsgBoxFrame MsgBoxFrame::Build(QDialog *box, int w, int h)
{
    MsgBoxFrame frame;
    frame.outer = new QGridLayout(box);
    ThisWidgetCommon::ZeroGridLayout(frame.outer);
    frame.outer->setRowStretch(0, 1);
    frame.outer->setRowStretch(2, 1);
    frame.outer->setColumnStretch(0, 1);
    frame.outer->setColumnStretch(2, 1);
    frame.panel = new QWidget(box);
    frame.panel->setFixedSize(w, h);
    ThisWidgetCommon::SetBackgroundColor(frame.panel, 255, 255, 255, 0);
    frame.outer->addWidget(frame.panel, 1, 1);

    frame.grid = new QGridLayout(frame.panel);
    ThisWidgetCommon::ZeroGridLayout(frame.grid);
    frame.grid->setRowMinimumHeight(0, 30);

    frame.band = new QWidget(frame.panel);
    frame.band->setFixedSize(w, 30);
    ThisWidgetCommon::SetBackgroundColor(frame.band, 20, 172, 213, 0);
    frame.title = new QLabel(frame.panel);
    frame.spacer = new QWidget(frame.panel);
    frame.grid->addWidget(frame.band, 0, 0, 1, 5);
    frame.grid->addWidget(frame.title, 0, 0, 1, 5);
    frame.grid->addWidget(frame.spacer, 1, 0, 1, 5);
    return frame;
}

My_button *MsgBoxFrame::AddCloseButton()
{
    close = new My_button(2, panel);
    close->setImage(":images/voq/common/btn_close_window_2.png");
    close->move(panel->width() - close->width() - 5, 5);
    close->raise();
    return close;
}
