#pragma once

#include "widgets/kit/windows/FormMyDialogBase.h"

class My_button;

// The earlier popup for the sibling tool under the same key
// ("FormIntroduceFrandle", 740 x 750): a notice picture with one line about
// the tool and its close button, and a start button that asks the UI hub to
// start the tool. Nothing makes it: the overlay makes FormIntroduceFrandleV1.
class FormIntroduceFrandle : public FormMyDialogBase
{
    Q_OBJECT

public:
    explicit FormIntroduceFrandle(QWidget *parent);

    void setupUi() override;
    // Its other hooks do nothing.
    void reloadUi() override;
    void onOkClicked() override;

    My_button *startButton() const { return btnStart; }
    My_button *noticeCloseButton() const { return btnNoticeClose; }

public slots:
    // Its own key reloads it (which changes nothing).
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    void slot_btn_window_close_clicked() override;
    void slot_btn_window_mbtn_ok_clicked() override;
    void slot_btn_start_clicked();

private:
    My_button *btnStart = nullptr;
    My_button *btnNoticeClose = nullptr;
};
