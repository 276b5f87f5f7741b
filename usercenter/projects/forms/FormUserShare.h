#pragma once

#include "usercenter/common/FormUserNameFieldBase.h"

// The popup "FormUserShare" of the stage overlay: shares the chosen plans
// (the popup argument, ids joined by ",") with another account named in its
// one field. A blank name stays in the form with a notice; any other name
// closes the form and goes to Voq_VR_DataDriver::ApiAddRoomShare.
class FormUserShare : public FormUserNameFieldBase
{
    Q_OBJECT

public:
    explicit FormUserShare(QWidget *parent);

    // Clears the name and hides the error line.
    void Reset();

    QString shareIds() const { return share_ids; }

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_mbtn_ok_clicked() override;

private:
    QString share_ids;
};
