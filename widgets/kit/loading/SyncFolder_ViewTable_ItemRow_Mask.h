#pragma once

#include <QWidget>

class My_button;
class QGridLayout;

// A busy cover for one row of a synchronised-folder list: semi-transparent
// black at the row's size with a circle in the middle that steps through its
// five frames every 200 ms. The owner places it over the row; it neither
// follows the row nor changes size after setupUi().
class SyncFolder_ViewTable_ItemRow_Mask : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TickMs = 200;

    explicit SyncFolder_ViewTable_ItemRow_Mask(QWidget *row);
    ~SyncFolder_ViewTable_ItemRow_Mask() override;

    // Builds the cover and starts its animation.
    void setupUi();
    void showMask();

    My_button *circle() const { return m_circle; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QWidget *m_row = nullptr;
    QGridLayout *m_layout = nullptr;
    My_button *m_circle = nullptr;
    int m_counter = 0;
    int m_timerId = 0;
};
