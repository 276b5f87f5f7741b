#pragma once

#include "library/scenes/SearchRepeatGuard.h"

#include <QString>
#include <QWidget>

class My_button;
class MyQLineEdit_B;
class QGridLayout;
class SearchResultList;

// The keyword box of the older mini window's title bar: a search is announced
// (signal_click_btn_ok, without the keyword) by the button or Return, except
// for the same simplified keyword again within 5 seconds of its last search
// (SearchRepeatGuard).
// A blank keyword asks the user for a proper one. The keyword as typed goes
// out at once (signal_search_key_changed). The result count shows in a small
// popup under the box whose link asks for the results page.
class Ui_KeySearcher : public QWidget
{
    Q_OBJECT

public:
    using Clock = SearchRepeatGuard::Clock;

    explicit Ui_KeySearcher(QWidget *parent);

    // Empties the box; the last keyword and its time stay.
    void ClearKeyword();
    // The time source of the repeat guard (the system clock unless set).
    void SetClock(Clock clock);

    MyQLineEdit_B *Edit() const { return m_edit; }
    My_button *Button() const { return m_button; }
    SearchResultList *ResultList() const { return m_resultList; }
    QString LastKeyword() const { return m_guard.LastText(); }

signals:
    void signal_click_btn_ok();
    void signal_search_key_changed(QString keyword);
    void signal_result_btn_clicked(int pageId);

public slots:
    void Slot_click_btn_ok();
    void slot_show_result_list(int modelCount, int textureCount);

private:
    QGridLayout *m_rootGrid = nullptr;
    QGridLayout *m_innerGrid = nullptr;
    My_button *m_button = nullptr;
    MyQLineEdit_B *m_edit = nullptr;
    SearchResultList *m_resultList = nullptr;
    QWidget *m_parent = nullptr;
    SearchRepeatGuard m_guard{"Ui_KeySearcher"};
};
