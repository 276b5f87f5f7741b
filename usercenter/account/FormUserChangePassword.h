#pragma once

#include "widgets/kit/windows/FormMyDialogTypeB.h"

class FormMyDialog_LineEditB;
class QGridLayout;
class QLabel;

// The form that changes the password (overlay key "FormUserChangePassword"):
// the old password is compared with the session's, the new one must have 6 to
// 22 characters and be typed twice alike. The account service's answer comes
// as the driver's notice; the form closes once the change was sent.
class FormUserChangePassword : public FormMyDialogTypeB
{
    Q_OBJECT

public:
    explicit FormUserChangePassword(QWidget *host);

    void reloadUi() override;
    void onOkClicked() override;

    FormMyDialog_LineEditB *oldField() const { return m_old; }
    FormMyDialog_LineEditB *newField() const { return m_new; }
    FormMyDialog_LineEditB *confirmField() const { return m_confirm; }
    QLabel *errorLine() const { return m_error; }

public slots:
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    void Slot_input_PSW_changed(QString txt);

private:
    static void Warn(const QString &text);

    QGridLayout *m_contentGrid = nullptr;
    FormMyDialog_LineEditB *m_old = nullptr;
    FormMyDialog_LineEditB *m_new = nullptr;
    FormMyDialog_LineEditB *m_confirm = nullptr;
    QLabel *m_error = nullptr;
};
