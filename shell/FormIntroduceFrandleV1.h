#pragma once

#include "widgets/kit/windows/FormMyDialogBase.h"

class My_button;

// The popup that introduces the sibling tool when it is neither installed nor
// downloading (key "FormIntroduceFrandle", 990 x 658): a title bar with the
// tool's logo and a close button, the large introduction picture (a click
// opens the introduction video), and "download now" (hides the popup, then
// downloads and installs the tool) beside the maker's official web page.
// Made once by the popup overlay and kept; it holds no state.
class FormIntroduceFrandleV1 : public FormMyDialogBase
{
    Q_OBJECT

public:
    explicit FormIntroduceFrandleV1(QWidget *parent);

    void setupUi() override;
    // Nothing to refill or submit.
    void reloadUi() override;
    void onOkClicked() override;

    // The pages the popup opens: the tool server's "open/intro/video/1" and
    // the maker's "cu.html".
    static QString VideoUrl();
    static QString WebsiteUrl();

    My_button *closeButton() const { return btnClose; }
    My_button *flashPicture() const { return btnFlash; }
    My_button *downNowButton() const { return btnDownNow; }
    My_button *websiteButton() const { return btnWebsite; }

public slots:
    // Its own key reloads it (which changes nothing).
    void Slot_ReloadThisUI(QString ui_key_name, QString str_json) override;
    // Opens the introduction video.
    void slot_btn_window_close_clicked() override;
    // Opens the maker's official web page.
    void slot_btn_window_mbtn_ok_clicked() override;
    void slot_btn_down_now_clicked();

private:
    My_button *btnClose = nullptr;
    My_button *btnFlash = nullptr;
    My_button *btnDownNow = nullptr;
    My_button *btnWebsite = nullptr;
};
