#pragma once

#include <QWidget>

class C_TextButton;
class My_button;
class QGridLayout;
class QLabel;
class TransferHistoryWidget;
class Ui_MyGifButton;

// The mini window's bottom bar (280 x 33): the transfer-history button (its
// animation plays while transfers run), the settings button and the online
// count, hidden until the first count arrives. Registered with the UI hub as
// 603.
class MiniMainBottom : public QWidget
{
    Q_OBJECT

public:
    MiniMainBottom();
    ~MiniMainBottom() override;

    // Shows the tab of the index in the transfer-history window (a negative
    // index keeps its tab); with popup, a hidden window opens beside the
    // button, a shown one stays where it is.
    Q_INVOKABLE void ShowTransferHistory(int page, bool popup);
    Q_INVOKABLE void ShowCount(int count);

    Ui_MyGifButton *TransferButton() const { return m_transfer; }
    TransferHistoryWidget *TransferWindow() const { return m_history; }
    My_button *SettingsButton() const { return m_settings; }
    C_TextButton *OnlineCount() const { return m_onlineCount; }
    QLabel *OnlineLabel() const { return m_onlineLabel; }
    QWidget *OnlineIcon() const { return m_onlineIcon; }
    QLabel *MemberLabel() const { return m_memberLabel; }
    QLabel *MemberCount() const { return m_memberCount; }

public slots:
    void Slot_btn_open_transfer_history_clicked();
    void Slot_btn_online_counts_clicked();
    void Slot_switch_status_btn_open_transfer_history(bool _is_show_loading);
    void Slot_switch_status_btn_open_transfer_history();

private:
    QGridLayout *m_grid = nullptr;
    QWidget *m_onlineIcon = nullptr;
    QLabel *m_onlineLabel = nullptr;
    C_TextButton *m_onlineCount = nullptr;
    QWidget *m_separator = nullptr;
    QLabel *m_memberLabel = nullptr;
    QLabel *m_memberCount = nullptr;
    Ui_MyGifButton *m_transfer = nullptr;
    TransferHistoryWidget *m_history = nullptr;
    My_button *m_settings = nullptr;
};
