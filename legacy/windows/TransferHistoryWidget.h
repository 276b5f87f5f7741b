#pragma once

#include <QWidget>

// The mini window's pop-up "传输记录" (transfer records) with its four tabs
// (1 downloading, 2 downloaded, 3 uploading, 4 uploaded).
class TransferHistoryWidget : public QWidget
{
    Q_OBJECT

public:
    TransferHistoryWidget(int width, int height, QWidget *parent);
    ~TransferHistoryWidget() override;

    int CurrentTab() const { return m_tab; }

public slots:
    // A negative tab keeps the one shown.
    void Slot_Menu_changed(int tab);
    void Slot_clicked_btn_close();

private:
    int m_width = 0;
    int m_height = 0;
    int m_tab = 1;
};
