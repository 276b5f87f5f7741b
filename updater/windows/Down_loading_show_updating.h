#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class My_button;
class Down_loading_show_updating_slider;

// The second page of the update window: the download's progress, with a
// bubble that rides above the bar and shows the percentage.
class Down_loading_show_updating : public QWidget
{
    Q_OBJECT

public:
    explicit Down_loading_show_updating(QWidget *parent = nullptr);

    // The bar takes the value; the bubble shows "<percent>%" at
    // x = percent * 420 / 100 + 15, y = 224.
    void SetValue(int percent);

    My_button *CloseButton() const { return m_close; }
    QProgressBar *Bar() const { return m_bar; }
    Down_loading_show_updating_slider *Bubble() const { return m_bubble; }

private:
    My_button *m_close = nullptr;
    QLabel *m_logo = nullptr;
    QLabel *m_text = nullptr;
    QProgressBar *m_bar = nullptr;
    Down_loading_show_updating_slider *m_bubble = nullptr;
};
