#pragma once

#include <QMap>
#include <QMutex>
#include <QWidget>

class My_button;
class QGridLayout;

// The mini window's main menu: twelve picture buttons in a grid, each sending
// its key (a page id of the UI registry; 400 the help site).
class MiniMainMenu : public QWidget
{
    Q_OBJECT

public:
    MiniMainMenu();
    ~MiniMainMenu() override;

    // The button of the key shows its chosen frame and is not clickable;
    // every other one shows its rest frame and is clickable.
    void SelectTabButton(int key);

    // The button of a key; null when no button has it.
    My_button *Button(int key);

signals:
    void signal_btn_tab_clicked(int key);

private:
    QGridLayout *m_grid = nullptr;
    My_button *m_buttons[12] = {};
    QMutex m_mutex;
    QMap<int, My_button *> m_byKey;
};
