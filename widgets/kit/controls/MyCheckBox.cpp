#include "widgets/kit/controls/MyCheckBox.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>

MyCheckBox::MyCheckBox(QString tickPicture, QWidget *parent) : QWidget(parent), m_tickPicture(tickPicture)
{
    m_tick = new My_button_Style_B(2, this);
    m_tick->setImage(m_tickPicture);
    m_tick->setState(1);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setStyleSheet("color: rgb(51,51,51);");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    for (int column = 0; column < 4; ++column)
        m_grid->setColumnStretch(column, 0);
    m_grid->setColumnMinimumWidth(2, 5);
    m_grid->setColumnStretch(4, 1);
    m_grid->addWidget(m_tick, 0, 1);
    m_grid->addWidget(m_label, 0, 3);
    connect(m_tick, &My_button::clicked, this, &MyCheckBox::slot_tick_btn_clicked);
}

void MyCheckBox::setText(QString text)
{
    m_label->setText(text);
}

void MyCheckBox::reset()
{
    m_state = 1;
    m_tick->setState(1);
}

void MyCheckBox::slot_tick_btn_clicked()
{
    m_state = m_state == 1 ? 2 : 1;
    m_tick->setState(m_state);
    emit signal_btn_clicked(m_state == 2);
}

#include "moc_MyCheckBox.cpp"
