#include "updater/windows/Down_loading_show_msg_box.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "updater/windows/UpdaterPageHeader.h"
#include "widgets/kit/buttons/My_button.h"

#include <QLabel>
#include <QPainter>

Down_loading_show_msg_box::Down_loading_show_msg_box(QWidget *parent) : QWidget(parent)
{
    setFixedSize(kUpdaterPageWidth, kUpdaterPageHeight);

    m_box = new QWidget(this);
    ThisWidgetCommon::SetBackgroundPixmap(m_box, QStringLiteral(":images/new/box_bg.png"), 0, true);
    m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);

    m_close = new My_button(1, m_box);
    m_close->setImage(QStringLiteral(":images/new/box_btn_close.png"));
    m_close->move(286, 8);

    auto *question = new QLabel(m_box);
    question->setPixmap(KeptPictures::Pixmap(QStringLiteral(":images/new/box_txt.png")));
    question->setGeometry(87, 61, 168, 34);

    m_ok = new My_button(3, m_box);
    m_ok->setImage(QStringLiteral(":images/new/box_btn_ok.png"));
    m_ok->move(229, 129);

    m_cancel = new My_button(3, m_box);
    m_cancel->setImage(QStringLiteral(":images/new/box_btn_cancel.png"));
    m_cancel->move(165, 129);

    connect(m_close, &My_button::clicked, this, &Down_loading_show_msg_box::slot_close_clicked);
    connect(m_cancel, &My_button::clicked, this, &Down_loading_show_msg_box::slot_close_clicked);
    hide();
}

void Down_loading_show_msg_box::slot_close_clicked()
{
    hide();
}

void Down_loading_show_msg_box::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(3, 3, 3, 133));
}
