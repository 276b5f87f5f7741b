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

    My_button *startButton() const { return btnStart; }
    My_button *noticeCloseButton() const { return btnNoticeClose; }

public slots:
    void slot_btn_start_clicked();

private:
    My_button *btnStart = nullptr;
    My_button *btnNoticeClose = nullptr;
};
