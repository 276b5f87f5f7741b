#pragma once

#include "widgets/kit/windows/MoveWidget_Base.h"

#include <QString>

class MyButtonAlphaBack;
class WindowUserSetting_Head;

// The frame the older upload tools share: a frameless 567 x 400 window in
// the middle of the screen with the settings title bar, a white body ruled
// grey on either side around the content, and the bottom bar that carries
// the tool's buttons. Each tool fills the content and the bottom bar.
class WindowUploadToolFrame : public MoveWidget_Base
{
    Q_OBJECT

public:
    WindowUserSetting_Head *head() const { return m_head; }
    // A 70 x 26 button of the older upload pages' button rows.
    static MyButtonAlphaBack *BottomButton(QWidget *bar, const QString &text);

public slots:
    void slot_btn_window_minimize_clicked();
    void slot_btn_window_close_clicked();

protected:
    explicit WindowUploadToolFrame(QWidget *parent);

    void SetupFrame(const QString &windowTitle, const QString &headTitle);

    int m_width = 567;
    int m_height = 400;
    WindowUserSetting_Head *m_head = nullptr;
    QWidget *m_content = nullptr;
    QWidget *m_bottom = nullptr;
};
