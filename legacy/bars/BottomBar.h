#pragma once

#include <QWidget>

class MyLoadingShow;
class QGridLayout;
class Ui_RollMessageDisplay;

// The 30 px status bar of the old main window: the rolling messages on the
// left, the model-download notice on the right, the group-chat icon at the
// far right. Registers with the UI hub as the bottom bar.
class BottomBar : public QWidget
{
    Q_OBJECT

public:
    explicit BottomBar(int unused);

    Ui_RollMessageDisplay *RollDisplay() const { return m_roll; }
    MyLoadingShow *LoadingShow() const { return m_loading; }

public slots:
    // The hub's calls by name.
    void SetUserName(QString name);
    void StartDownloadSkpFile(int _id);
    void FinishDownloadSkpFile(int _id);
    // The rolling line starts (the hub's answer to fresh rolling messages).
    void StartRolling();
    void slot_set_counts_txt(int, int);
    void slot_btn_test_clicked();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_middleGrid = nullptr;
    QGridLayout *m_spareGrid = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
    QWidget *m_middle = nullptr;
    Ui_RollMessageDisplay *m_roll = nullptr;
    MyLoadingShow *m_loading = nullptr;
    QWidget *m_groupIcon = nullptr;
};
