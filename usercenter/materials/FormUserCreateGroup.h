#pragma once

#include "usercenter/common/FormUserNameFieldBase.h"

// The popup "FormUserCreateGroup" of the stage overlay: one name field that
// creates a material group (arguments ""), renames one ("modify/<group id>")
// or renames a material ("EditMat/<group id>/<material id>"). A refused name
// stays in the form with the reason in the error line; an accepted one
// closes the overlay and goes to Voq_VR_DataDriver.
class FormUserCreateGroup : public FormUserNameFieldBase
{
    Q_OBJECT

public:
    explicit FormUserCreateGroup(QWidget *parent);

    // False after writing the reason into the error line.
    bool CheckGroupName(const QString &name);
    bool CheckMatName(const QString &name);

    QString modeArguments() const { return m_arguments; }

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json);
    void slot_btn_window_mbtn_ok_clicked() override;

private:
    bool IsGroupMode() const;

    QString m_arguments;
};
