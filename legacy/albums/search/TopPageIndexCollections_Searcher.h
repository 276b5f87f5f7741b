#pragma once

#include "library/scenes/SearchRepeatGuard.h"

#include <QString>
#include <QWidget>

class My_button;
class MyQLineEdit_B;
class QGridLayout;

// The album keyword box of the album square and its top page (60 high): every
// edit is passed on at once (signal_search_key_changed); the button or Return
// asks for a search (signal_click_btn_ok), except for the same text (white
// space simplified) again within 5 seconds of the last accepted search
// (SearchRepeatGuard, which refuses an empty search right after construction
// too).
class TopPageIndexCollections_Searcher : public QWidget
{
    Q_OBJECT

public:
    using Clock = SearchRepeatGuard::Clock;

    explicit TopPageIndexCollections_Searcher(QWidget *parent);

    QString LastText() const { return m_guard.LastText(); }
    // Into the box; no search.
    void SetText(QString text);
    void Clear();
    // No margins around the box (the album square's strip).
    void SetCompact();
    // The time source of the 5-second guard (the system clock unless set);
    // the guard's start moment is taken from it anew.
    void SetClock(Clock clock);

    MyQLineEdit_B *Box() const { return m_box; }
    My_button *Button() const { return m_button; }
    QGridLayout *OuterGrid() const { return m_outer; }
    QGridLayout *InnerGrid() const { return m_inner; }

signals:
    void signal_click_btn_ok();
    void signal_search_key_changed(QString text);
    void signal_result_btn_clicked(int id);

public slots:
    void Slot_click_btn_ok();

private:
    QGridLayout *m_outer = nullptr;
    QGridLayout *m_inner = nullptr;
    My_button *m_button = nullptr;
    MyQLineEdit_B *m_box = nullptr;
    QWidget *m_parent = nullptr;
    SearchRepeatGuard m_guard{"TopPageIndexCollections_Searcher"};
};
