#pragma once

#include <QRect>
#include <QWidget>

class C_TextButton_A;
class MyButtonAlphaBack;
class My_button;
class QGridLayout;
class QLabel;

// The toast in the bottom-right corner of the screen that shows the newest
// push message: picture, title and summary, "查看" to open the message's page
// (which marks it read) and a close button. Created hidden by the UI hub on
// the first push message (UI id 5), refreshed for every message after.
class PushMwssageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit PushMwssageWidget(QWidget *parent = nullptr);
    ~PushMwssageWidget() override;

    static constexpr int kRetryMs = 30000;

    // Fills the toast from the newest message and shows it; while the
    // message's picture cannot be read yet it stays as it is and tries again
    // in 30 s (one retry pending at a time).
    Q_INVOKABLE void Refresh();

    int RetryTimerId() const { return m_retryTimerId; }
    C_TextButton_A *TitleButton() const { return m_title; }
    C_TextButton_A *SummaryButton() const { return m_summary; }
    My_button *Picture() const { return m_picture; }
    My_button *CloseButton() const { return m_btnClose; }
    MyButtonAlphaBack *ViewButton() const { return m_btnView; }

public slots:
    void slot_open_msg_on_web();
    void slot_btn_close();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void ArmRetry();
    // The texts, the title cut to titleLimit, and the toast shown.
    void ShowMessage(int titleLimit);

    QGridLayout *m_outerGrid = nullptr;
    QGridLayout *m_columnGrid = nullptr;
    QGridLayout *m_bodyGrid = nullptr;
    QGridLayout *m_textGrid = nullptr;
    QWidget *m_background = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_footer = nullptr;
    QLabel *m_headerTitle = nullptr;
    My_button *m_btnClose = nullptr;
    My_button *m_picture = nullptr;
    C_TextButton_A *m_title = nullptr;
    C_TextButton_A *m_summary = nullptr;
    QLabel *m_footerLine = nullptr;
    MyButtonAlphaBack *m_btnView = nullptr;
    QWidget *m_parent = nullptr;  // remembered only: the toast is a window of its own
    QRect m_workArea;
    int m_retryTimerId = 0;
};
