#pragma once

#include <QWidget>

class QGridLayout;
class My_button;

// A 32 x 32 picture toggle marking which file type of a model (2 MAX, any
// other SKP) is dragged into 3D software by default. The owner keeps one of
// a pair chosen; a click only reports the chooser's type. GUI thread only.
class MyUiDragEnableChooser : public QWidget
{
    Q_OBJECT

public:
    MyUiDragEnableChooser(QWidget *parent, int type);

    // Chosen: frame 3 held and no clicks; not chosen: frame 1, clickable.
    void SetChosen(bool chosen);
    // The grey "not offered" picture in place of the button, no tool tip.
    void ShowUnavailable();

    int Type() const { return m_type; }
    My_button *Button() const { return m_button; }
    My_button *UnavailablePicture() const { return m_unavailable; }

signals:
    void signal_chooser_clicked(int type);

public slots:
    void slot_click_mbtn_drag_enable();

private:
    void setupUi();

    QGridLayout *m_layout = nullptr;
    My_button *m_button = nullptr;
    My_button *m_unavailable = nullptr;
    QWidget *m_parent = nullptr;
    int m_type = 1;
};
