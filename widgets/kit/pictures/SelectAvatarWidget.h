#pragma once

#include "widgets/kit/windows/FormMyDialogTypeA.h"

class CustomAvatar;
class QGridLayout;

// The popup in which the user frames a new avatar (overlay key
// "SelectAvatarWidget"): OK keeps the framed part as a 140 x 140 JPEG in the
// account's avatar folder and uploads it. The form is made once and keeps its
// picture and frame between showings to the same account; shown to another
// account it starts on the placeholder.
class SelectAvatarWidget : public FormMyDialogTypeA
{
    Q_OBJECT

public:
    explicit SelectAvatarWidget(QWidget *host);

    void onOkClicked() override;
    CustomAvatar *chooser() const { return m_chooser; }

public slots:
    // Nothing: the chooser keeps its picture and frame.
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    // Starts the save and the upload of the framed picture; false when none
    // could start (nobody signed in: the user saw a notice). Their end comes
    // later, as signal_avatar_upload_done.
    bool onClickConfirmBtn();

signals:
    // The end of the save and upload OK started (the user saw its notice).
    void signal_avatar_upload_done(bool ok);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QGridLayout *m_contentGrid = nullptr;
    CustomAvatar *m_chooser = nullptr;
    int m_chooserAccount = 0;  // the user whose picture the chooser holds
};
