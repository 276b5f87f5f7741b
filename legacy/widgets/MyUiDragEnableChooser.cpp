/*
 * Stacks a clickable picture and a grey one in a single small widget and swaps between them by
 * hiding one. A click does not change the look here: it leaves as a signal carrying the type, and
 * the new state arrives when the owner calls SetChosen.
 */
#include "legacy/widgets/MyUiDragEnableChooser.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

MyUiDragEnableChooser::MyUiDragEnableChooser(QWidget *parent, int type) : QWidget(parent), m_parent(parent), m_type(type)
{
    setupUi();
}

void MyUiDragEnableChooser::setupUi()
{
    setFixedSize(32, 32);
    m_button = new My_button(3, this);
    m_unavailable = new My_button(1, this);
    const bool max = m_type == 2;
    m_button->setImage(max ? ":images/voq/download_item/btn_default_drag_max.png"
                           : ":images/voq/download_item/btn_default_drag_skp.png");
    m_unavailable->setImage(max ? ":images/voq/download_item/btn_default_drag_no_max.png"
                                : ":images/voq/download_item/btn_default_drag_no_skp.png");
    setToolTip(QString::fromUtf8(max ? "设置默认拖拽模型为MAX" : "设置默认拖拽模型为SKP"));
    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    m_layout->addWidget(m_button, 0, 0);
    // The grid gives a hidden widget no space, so the two rows never compete: the picture that is
    // shown gets the cell area to itself.
    m_layout->addWidget(m_unavailable, 1, 0);
    connect(m_button, &My_button::clicked, this, &MyUiDragEnableChooser::slot_click_mbtn_drag_enable);
    m_unavailable->hide();
}

void MyUiDragEnableChooser::SetChosen(bool chosen)
{
    m_button->setState(chosen ? 3 : 1);
    m_button->setClickable(!chosen);
}

void MyUiDragEnableChooser::ShowUnavailable()
{
    // No method of this class shows the button again, so the owner should treat this as final.
    m_button->hide();
    m_unavailable->show();
    setToolTip(QString());
}

void MyUiDragEnableChooser::slot_click_mbtn_drag_enable()
{
    emit signal_chooser_clicked(m_type);
}
