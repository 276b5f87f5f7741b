#pragma once

#include "widgets/kit/windows/MoveWidget_Base.h"

class MyButtonAlphaBack;
class My_button_Style_B;
class QGridLayout;
class QLabel;
class QLineEdit;
class ConsoleProcess;
class QPushButton;
class WindowUserSetting_Head;

// The small user settings window: the model download folder (changing it
// moves the models already there), opening that folder, starting with the
// desktop session, remembering the password, and restoring the thumbnail
// display of SketchUp files. It keeps no settings of its own: every change
// is stored at once. Registered as UI id 9; closing only hides it.
class WindowUserSetting : public MoveWidget_Base
{
    Q_OBJECT

public:
    explicit WindowUserSetting(QWidget *parent);

    // Fills the controls from the stored settings.
    Q_INVOKABLE void ReloadSettings();
    void ReloadLoginSwitches();

    // The folder a picked one becomes: "\" as "/", a root-like path (shorter
    // than 4 characters) gets "VOQVR_Store/" below it, and every result ends
    // with one more "/".
    static QString ModelFolderOf(const QString &picked);
    // Whether two folder texts name the same folder.
    static bool SameFolder(const QString &a, const QString &b);

    WindowUserSetting_Head *head() const { return m_head; }
    QLineEdit *folderEdit() const { return m_folderEdit; }
    MyButtonAlphaBack *changeDirButton() const { return m_changeDir; }
    MyButtonAlphaBack *openDirButton() const { return m_openDir; }
    MyButtonAlphaBack *closeButton() const { return m_close; }
    My_button_Style_B *autoStartCheck() const { return m_autoStart; }
    My_button_Style_B *rememberPasswordCheck() const { return m_rememberPassword; }
    My_button_Style_B *thumbHelperCheck() const { return m_thumbHelper; }
    My_button_Style_B *activeDesktopCheck() const { return m_activeDesktop; }
    QPushButton *revertThumbButton() const { return m_revertThumb; }
    // The manual steps that follow restoring the thumbnails, beside the program.
    static QString RevertStepsFile();

signals:
    // The restore of the thumbnail display has run all its steps.
    void signal_revert_thumb_done();

public slots:
    void slot_btn_window_minimize_clicked();
    void slot_btn_window_close_clicked();
    void slot_btn_change_dir();
    void slot_btn_open_dir();
    void slot_click_auto_start();
    void slot_click_remember_password();
    void slot_click_btn_thumb_func_on_off();
    void slot_click_btn_voq_active_desktop_on_off();
    void slot_click_qpb_revert_thumb_func();

private:
    void setupUi();
    MyButtonAlphaBack *TextButton(QWidget *parent, const QString &text, int width, int height);
    // The steps after the helper program: its output, the folder removal, the steps file.
    void FinishRevertThumb();

    int m_width = 567;
    int m_height = 400;
    QGridLayout *m_outerGrid = nullptr;
    WindowUserSetting_Head *m_head = nullptr;
    QWidget *m_middle = nullptr;
    QWidget *m_leftBorder = nullptr;
    QWidget *m_rightBorder = nullptr;
    QWidget *m_content = nullptr;
    QLineEdit *m_folderEdit = nullptr;
    MyButtonAlphaBack *m_changeDir = nullptr;
    MyButtonAlphaBack *m_openDir = nullptr;
    My_button_Style_B *m_autoStart = nullptr;
    My_button_Style_B *m_rememberPassword = nullptr;
    My_button_Style_B *m_thumbHelper = nullptr;
    My_button_Style_B *m_activeDesktop = nullptr;
    QLabel *m_thumbHeading = nullptr;
    QLabel *m_thumbLabel = nullptr;
    QLabel *m_desktopHeading = nullptr;
    QLabel *m_desktopLabel = nullptr;
    QPushButton *m_revertThumb = nullptr;
    QWidget *m_bottom = nullptr;
    MyButtonAlphaBack *m_close = nullptr;
    ConsoleProcess *m_thumbCleaner = nullptr;
};
