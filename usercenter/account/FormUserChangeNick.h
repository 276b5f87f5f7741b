#pragma once

#include "widgets/kit/windows/FormMyDialogTypeB.h"

class FormMyDialog_LineEditB;
class QGridLayout;
class QLabel;

// The form that changes the nick name (overlay key "FormUserChangeNick"). It
// checks the nick itself (length, forbidden characters, no mobile-number
// look-alike) before asking the account service.
class FormUserChangeNick : public FormMyDialogTypeB
{
    Q_OBJECT

public:
    explicit FormUserChangeNick(QWidget *host);

    void reloadUi() override;
    void onOkClicked() override;

    // The local verdict on a nick (already simplified): empty when it may be
    // sent, else the error line's text.
    static QString CheckNick(const QString &nick);

    FormMyDialog_LineEditB *nickField() const { return m_nick; }
    QLabel *errorLine() const { return m_error; }

public slots:
    // Refills the field with the current nick when the key is the form's own.
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    void Slot_input_nick_changed(QString txt);

private:
    QGridLayout *m_contentGrid = nullptr;
    FormMyDialog_LineEditB *m_nick = nullptr;
    QLabel *m_error = nullptr;
};
