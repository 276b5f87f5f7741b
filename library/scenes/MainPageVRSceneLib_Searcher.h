#pragma once

#include "library/scenes/SearchRepeatGuard.h"

#include <QString>
#include <QWidget>

class My_button;
class MyQLineEdit_B;
class QGridLayout;
class QLabel;

// The search box of the library and user-centre pages, 208 x 32: every edit
// is passed on at once (signal_search_key_changed); the button or Return
// asks for a search (signal_click_btn_ok), except for the same text again
// within 5 seconds of the last search (SearchRepeatGuard).
class MainPageVRSceneLib_Searcher : public QWidget
{
    Q_OBJECT

public:
    using Clock = SearchRepeatGuard::Clock;

    explicit MainPageVRSceneLib_Searcher(QWidget *parent);

    // Empties the box and passes the empty text on; the last search stays.
    virtual void ClearSearchKey();
    // The time source of the 5-second guard (the system clock unless set).
    void SetClock(Clock clock);
    QString LastSearchText() const { return m_guard.LastText(); }
    MyQLineEdit_B *Box() const { return m_box; }
    My_button *Button() const { return m_button; }

signals:
    void signal_click_btn_ok();
    void signal_search_key_changed(QString text);
    void signal_result_btn_clicked(int id);

public slots:
    void Slot_click_btn_ok();
    void Slot_txt_changed(QString text);

protected:
    // The parts the material variant places differently.
    QGridLayout *m_grid = nullptr;
    QWidget *m_parent = nullptr;
    SearchRepeatGuard m_guard{"MainPageVRSceneLib_Searcher"};
    MyQLineEdit_B *m_box = nullptr;
    My_button *m_button = nullptr;
    QLabel *m_buttonFrame = nullptr;
};
