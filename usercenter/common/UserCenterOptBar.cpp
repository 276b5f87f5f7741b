/*
 * Base of the option bars: it supplies the grid, a common button look and the select-all box. A
 * derived bar calls AddChooseAll and AddBarButton while it builds itself and places its own
 * buttons in the grid. A click on the box flips its picture and is passed on as
 * signal_btn_choose_all_clicked; the base itself never emits signal_need_refresh.
 */
#include "usercenter/common/UserCenterOptBar.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>

UserCenterOptBar::UserCenterOptBar(QWidget *parent) : QWidget(parent)
{
    layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(layout);
}

StringMap UserCenterOptBar::ButtonStyles()
{
    StringMap styles;
    styles.insert("enter_style", ".MainPageVRSceneLiButtonHottest{background: rgb(20,150,185);border:1px solid "
                                 "rgb(20,150,185);border-radius: 3.5px;}");
    styles.insert("leave_style", ".MainPageVRSceneLiButtonHottest{background: rgb(20,172,213);border:1px solid "
                                 "rgb(20,172,213);border-radius: 3.5px;}");
    styles.insert("enter_txt_style", "color: rgb(253,253,253);font:14px;");
    styles.insert("leave_txt_style", "color: rgb(253,253,253);font:14px;");
    // One style serves both the enter and leave keys, so a disabled button does not react to the
    // pointer.
    const QString disabled = ".MainPageVRSceneLiButtonHottest{background: rgb(245,245,245);border:1px solid "
                             "rgb(245,245,245);border-radius: 3.5px;}";
    styles.insert("enter_style_disabled", disabled);
    styles.insert("leave_style_disabled", disabled);
    styles.insert("enter_txt_style_disabled", "color: rgb(188,200,223);font:14px;");
    styles.insert("leave_txt_style_disabled", "color: rgb(188,200,223);font:14px;");
    return styles;
}

MainPageVRSceneLiButtonHottest *UserCenterOptBar::AddBarButton(const char *text, int width)
{
    // Despite the method's name, the button is only made a child of the bar; the caller still has
    // to add it to the layout.
    auto *button = new MainPageVRSceneLiButtonHottest(ButtonStyles(), this);
    button->setText(QString::fromUtf8(text));
    button->setFixedSize(width, 25);
    return button;
}

QLabel *UserCenterOptBar::AddChooseAll()
{
    // Until this has run, btn_choose_all is null and neither ChooseAllButton nor the click slot
    // can be used.
    btn_choose_all = new My_button_Style_B(2, this);
    btn_choose_all->setImage(":images/voqvr/login/v1/btn_choose.png");
    btn_choose_all->setFixedSize(14, 14);
    btn_choose_all->setPassEvents(true);
    // State 1 is the unchosen box and 2 the chosen one; Slot_btn_choose_all_clicked depends on
    // this pair.
    btn_choose_all->setState(1);
    btn_choose_all->setCursor(Qt::PointingHandCursor);
    auto *label_all = new QLabel(QString::fromUtf8("全选"), this);
    label_all->setStyleSheet("color:rgb(138,152,165); font:14px;");
    // The frame around the box and its text, under both.
    auto *border = new QLabel(this);
    border->setStyleSheet("border:1px solid rgb(187,187,187);");
    // The frame is created last and would cover both. Putting it under the box, which is older
    // than the label, puts it under the label too.
    border->stackUnder(btn_choose_all);

    // The frame spans both columns, at least 28+35 = 63 px; the 14 px box centred in the first has
    // 7 px on either side.
    layout->setColumnMinimumWidth(0, 28);
    layout->setColumnMinimumWidth(1, 35);
    layout->addWidget(border, 0, 0, 1, 2);
    layout->addWidget(btn_choose_all, 0, 0, Qt::AlignCenter);
    layout->addWidget(label_all, 0, 1);
    connect(btn_choose_all, &My_button::clicked, this, &UserCenterOptBar::Slot_btn_choose_all_clicked);
    return border;
}

void UserCenterOptBar::Slot_btn_choose_all_clicked()
{
    // Any state but 2 counts as unchosen: from 1 the box goes to 2 and true is sent, from 2 it
    // goes back to 1 and false is sent. The state is set before the signal, so a listener that
    // reads the box sees the new one.
    const bool all = btn_choose_all->state() != 2;
    btn_choose_all->setState(all ? 2 : 1);
    emit signal_btn_choose_all_clicked(all);
}
