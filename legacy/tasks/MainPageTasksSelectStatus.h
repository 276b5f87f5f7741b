#pragma once

#include <QWidget>

class C_WidgetBar;
class MyButtonAlphaBack;
class QGridLayout;
class QLabel;

// The small pop-up of the task project page that switches a project between
// in progress and done: it names the status the project would get and saves
// with "保存".
class MainPageTasksSelectStatus : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageTasksSelectStatus(QWidget *owner);

    QLabel *TargetLabel() const { return m_target; }
    MyButtonAlphaBack *SaveButton() const { return m_save; }
    MyButtonAlphaBack *CloseButton() const { return m_close; }

signals:
    void signal_change_status();

public slots:
    // The target: "进行中" for a non-zero current status, else "已完成".
    void slot_mbtn_tasks_refresh_clicked(int status);
    void slot_mbtn_ok_clicked();
    void slot_mbtn_close_clicked();

private:
    QGridLayout *m_grid = nullptr;
    QGridLayout *m_middleGrid = nullptr;
    C_WidgetBar *m_top = nullptr;
    C_WidgetBar *m_bottom = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_right = nullptr;
    QLabel *m_target = nullptr;
    QLabel *m_prompt = nullptr;
    MyButtonAlphaBack *m_save = nullptr;
    MyButtonAlphaBack *m_close = nullptr;
    QWidget *m_owner = nullptr;
};
