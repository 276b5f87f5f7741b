#include "legacy/buttons/Ui_LoginSourceChooser_List.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

Ui_LoginSourceChooser_List::Ui_LoginSourceChooser_List(QWidget *chooser)
    : QWidget(chooser, Qt::Popup)
    , m_chooser(chooser)
{
    setFixedSize(222, 80);
    ThisImageCommon::SetRoundedMask(this, 13);
    m_own = new My_button(2, this);
    m_own->setImage(":images/voq/login_2/btn_from_voq.png");
    m_forum = new My_button(2, this);
    m_forum->setImage(":images/voq/login_2/btn_from_bbs.png");

    m_grid = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_grid);
    m_grid->setRowStretch(0, 1);
    m_grid->setRowStretch(1, 1);
    m_grid->addWidget(m_own, 0, 1, Qt::AlignVCenter);
    m_grid->addWidget(m_forum, 1, 1, Qt::AlignVCenter);

    connect(m_own, &My_button::clicked, this, &Ui_LoginSourceChooser_List::Slot_click_mbtn_login_from_voq);
    connect(m_forum, &My_button::clicked, this, &Ui_LoginSourceChooser_List::Slot_click_mbtn_login_from_bbs);
}

void Ui_LoginSourceChooser_List::Slot_click_mbtn_login_from_voq()
{
    hide();
    emit signal_click_btn_login_from(OwnAccount);
}

void Ui_LoginSourceChooser_List::Slot_click_mbtn_login_from_bbs()
{
    hide();
    emit signal_click_btn_login_from(ForumAccount);
}
