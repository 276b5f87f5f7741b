#include "legacy/buttons/Ui_Tick_Chooser.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>

Ui_Tick_Chooser::Ui_Tick_Chooser(QWidget *parent, int id)
    : QWidget(parent)
    , m_parent(parent)
    , m_id(id)
{
    m_tick = new My_button_Style_B(2, this);
    m_tick->setImage(":/images/voq/main/btn_filter_chooser.png");
    m_textPicture = new QWidget(this);
    m_textPicture->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundPixmap(m_textPicture, ":/images/voq/main/btn_filter_item_link_txt.png", 0, true);

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 0);
    m_grid->setColumnStretch(2, 0);
    m_grid->setColumnMinimumWidth(2, 5);
    m_grid->setColumnStretch(3, 0);
    m_grid->setColumnStretch(4, 1);
    m_grid->addWidget(m_tick, 0, 1);
    m_grid->addWidget(m_textPicture, 0, 3);
    connect(m_tick, &My_button::clicked, this, &Ui_Tick_Chooser::slot_tick_btn_clicked);
    m_tick->setState(1);
}

void Ui_Tick_Chooser::SetState(int state)
{
    m_tick->setState(state);
}

void Ui_Tick_Chooser::Reset()
{
    m_state = 1;
    m_tick->setState(1);
}

void Ui_Tick_Chooser::slot_tick_btn_clicked()
{
    m_state = m_state == 1 ? 2 : 1;
    m_tick->setState(m_state);
    emit signal_btn_clicked(m_id, m_state);
}
