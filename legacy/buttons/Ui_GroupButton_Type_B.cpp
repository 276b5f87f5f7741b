#include "legacy/buttons/Ui_GroupButton_Type_B.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>

Ui_GroupButton_Type_B::Ui_GroupButton_Type_B(QWidget *parent, int id)
    : QWidget(parent)
    , m_parent(parent)
    , m_id(id)
{
    m_toggle = new My_button_Style_B(2, this);
    m_toggle->setImage(":/images/voq/main/btn_select_local.png");
    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->addWidget(m_toggle, 0, 0);
    connect(m_toggle, &My_button::clicked, this, &Ui_GroupButton_Type_B::slot_btn_group_clicked);
    m_toggle->setState(2);
}

void Ui_GroupButton_Type_B::SetState(int state)
{
    m_toggle->setState(state);
}

void Ui_GroupButton_Type_B::slot_btn_group_clicked()
{
    m_state = m_state == 1 ? 2 : 1;
    m_toggle->setState(m_state);
    emit signal_btn_clicked(m_id, m_state);
}
