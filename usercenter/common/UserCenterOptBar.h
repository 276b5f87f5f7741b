#pragma once

#include "data/net/StringMap.h"

#include <QWidget>

class MainPageVRSceneLiButtonHottest;
class My_button_Style_B;
class QGridLayout;
class QLabel;

// What the user centre's option bars have in common: the select-all box with
// "全选" and the frame around both in the first two columns, the look of the
// bar buttons and the two signals the pages listen to. Each bar adds its own
// buttons and what they do.
class UserCenterOptBar : public QWidget
{
    Q_OBJECT

public:
    // The style map the option bars' buttons share.
    static StringMap ButtonStyles();

    My_button_Style_B *ChooseAllButton() const { return btn_choose_all; }

signals:
    void signal_btn_choose_all_clicked(bool all);
    void signal_need_refresh(int sale_state);

public slots:
    void Slot_btn_choose_all_clicked();

protected:
    explicit UserCenterOptBar(QWidget *parent);

    // A bar button of the given text and width, 25 pixels high.
    MainPageVRSceneLiButtonHottest *AddBarButton(const char *text, int width);
    // Builds the select-all box, its label and their frame and places them in
    // columns 0 and 1; returns the frame, which the bar may lower once its
    // buttons are placed.
    QLabel *AddChooseAll();

    QGridLayout *layout = nullptr;
    My_button_Style_B *btn_choose_all = nullptr;
};
