/*
 * Offers delete, rename and select-all for the chosen panoramas. SetSelection decides which
 * buttons are enabled, and the click slots check that state again before acting. Both actions read
 * the ids from the blackboard at the moment of the click, call the driver between the start and
 * the close of the loading display, and then emit signal_need_refresh with the current state.
 */
#include "usercenter/panoramas/My360PanoPage_OptBar.h"

#include "drivers/panoramas/VOQvr_360Pano_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/boxes/MyMsgBox_A_Input.h"
#include "widgets/kit/buttons/MainPageVRSceneLiButtonHottest.h"
#include "widgets/kit/buttons/My_button_Style_B.h"

#include <QGridLayout>
#include <QLabel>

namespace {

// The default name asker, a modal box. The name is written when the box is accepted; a result of 0
// means cancelled and leaves it untouched.
bool AskName(QWidget *, QString *name)
{
    MyMsgBox_A_Input box(400, 188);
    box.setButtonTexts(QString(), QString());
    box.setText(QString(), QString::fromUtf8("重命名"), QString());
    if (box.exec() == 0)
        return false;
    *name = box.text();
    return true;
}

QString ListText(const char *key)
{
    return VOQvr_360Pano_DataDriver::instance()->GetText(VOQvr_360Pano_DataDriver::kListGroup, key);
}

int StateNow()
{
    // An empty or non-numeric state text converts to 0.
    return int(ListText("state").toUInt());
}

} // namespace

My360PanoPage_OptBar::My360PanoPage_OptBar(QWidget *parent) : UserCenterOptBar(parent), name_asker(AskName)
{
    btn_item_delete = AddBarButton("删除", 48);
    btn_item_rename = AddBarButton("重命名", 58);
    QLabel *border = AddChooseAll();

    layout->setColumnMinimumWidth(2, 5);
    layout->setColumnMinimumWidth(4, 5);
    layout->setColumnStretch(10, 1);
    layout->addWidget(btn_item_delete, 0, 3);
    layout->addWidget(btn_item_rename, 0, 5);
    border->lower();

    connect(btn_item_delete, &MyButtonAlphaBack::clicked, this, &My360PanoPage_OptBar::Slot_btn_item_delete_clicked);
    connect(btn_item_rename, &MyButtonAlphaBack::clicked, this, &My360PanoPage_OptBar::Slot_btn_item_rename_clicked);
    Reset();
}

void My360PanoPage_OptBar::Reset()
{
    btn_item_delete->setDisabledState(true);
    btn_item_rename->setDisabledState(true);
    btn_choose_all->setState(1);
}

void My360PanoPage_OptBar::SetSelection(int selection)
{
    // An id such as 7 enables both buttons, 0 disables both, and -1 enables delete alone, because
    // a new name can go to just one panorama.
    btn_item_delete->setDisabledState(!(selection > 0 || selection == -1));
    btn_item_rename->setDisabledState(!(selection >= 1));
    if (selection != -1)
        btn_choose_all->setState(1);
}

void My360PanoPage_OptBar::Slot_btn_item_delete_clicked()
{
    // A disabled button acts on nothing: no card is shown chosen.
    if (btn_item_delete->isDisabledState())
        return;
    UiDriverManager::ApiStartLoading();
    // The text may hold one id or, after select-all, several joined by commas.
    VOQvr_360Pano_DataDriver::instance()->ApiDelete360Pano(ListText("current_ids"));
    UiDriverManager::ApiCloseLoading();
    emit signal_need_refresh(StateNow());
}

void My360PanoPage_OptBar::Slot_btn_item_rename_clicked()
{
    if (btn_item_rename->isDisabledState())
        return;
    QString name;
    if (!name_asker || !name_asker(this, &name))
        return;
    // Outer blanks go and inner runs shrink to one before the length is checked: "a  b" has 4
    // characters but becomes "a b" with 3 and is refused.
    name = name.simplified();
    if (name.size() < 4 || name.size() > 18) {
        MMSCMibSingleton<UiDriverManager>::instance()->Slot_show_msg_notice_for_mat(QString::fromUtf8("名称格式错误"),
                                                                                   false);
        return;
    }
    UiDriverManager::ApiStartLoading();
    VOQvr_360Pano_DataDriver::instance()->ApiRename360Pano(ListText("current_ids"), name);
    UiDriverManager::ApiCloseLoading();
    emit signal_need_refresh(StateNow());
}
