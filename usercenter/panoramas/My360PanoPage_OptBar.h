#pragma once

#include "usercenter/common/UserCenterOptBar.h"

#include <functional>

// The option bar of the panorama page: select-all, "删除" and "重命名". The
// panoramas they act on are the blackboard's "current_ids" (group
// VOQvr_360Pano_DataDriver::kListGroup). Delete asks no question; rename
// asks for a name of 4 to 18 characters. Both reload the list afterwards, whatever the answer.
class My360PanoPage_OptBar : public UserCenterOptBar
{
    Q_OBJECT

public:
    // Asks the user for a new name; false when cancelled.
    using NameAsker = std::function<bool(QWidget *parent, QString *name)>;

    explicit My360PanoPage_OptBar(QWidget *parent);

    // Both buttons disabled, select-all unticked.
    void Reset();
    // selection: the chosen card's id, 0 for none, -1 for all.
    void SetSelection(int selection);
    void SetNameAsker(NameAsker asker) { name_asker = std::move(asker); }

    MainPageVRSceneLiButtonHottest *DeleteButton() const { return btn_item_delete; }
    MainPageVRSceneLiButtonHottest *RenameButton() const { return btn_item_rename; }

public slots:
    void Slot_btn_item_delete_clicked();
    void Slot_btn_item_rename_clicked();

private:
    MainPageVRSceneLiButtonHottest *btn_item_delete = nullptr;
    MainPageVRSceneLiButtonHottest *btn_item_rename = nullptr;
    NameAsker name_asker;
};
