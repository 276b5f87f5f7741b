#pragma once

#include <QMap>
#include <QWidget>

class My_button;
class QGridLayout;

// A placeholder page of the older page set under the UI id its creator
// gives: four task pictures, one at a time; a click on the visible one shows
// the next (3, 4, 1, 2, ...).
class MainPageTemplet : public QWidget
{
    Q_OBJECT

public:
    // The value is kept and not read.
    MainPageTemplet(int uiId, int value);

    // Shows the picture of the key and hides the others (all for a key
    // outside 1..4).
    void ShowOnly(int key);
    My_button *Picture(int key) const { return m_pictures.value(key, nullptr); }

public slots:
    void Slot_btn_clicked(int key);

private:
    QGridLayout *m_grid = nullptr;
    My_button *m_buttons[4] = {nullptr, nullptr, nullptr, nullptr};
    int m_value = 0;
    QMap<int, My_button *> m_pictures;
};
