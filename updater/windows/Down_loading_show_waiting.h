#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class My_button;
class Down_loading_show_waiting_detail;

// The first page of the update window: a new version was found, its release
// notes, and the start button.
class Down_loading_show_waiting : public QWidget
{
    Q_OBJECT

public:
    explicit Down_loading_show_waiting(QWidget *parent = nullptr);

    // Line 0 is the version label, lines 1 to 3 fill the note lines (each cut
    // to a width of 36); more than four lines show the more-detail button. All
    // lines go to the detail panel.
    void SetNotes(const QStringList &lines);

    My_button *CloseButton() const { return m_close; }
    My_button *StartButton() const { return m_start; }
    My_button *MoreDetailButton() const { return m_moreDetail; }
    QLabel *VersionLine() const { return m_version; }
    QLabel *NoteLine(int i) const { return m_notes[i]; }
    Down_loading_show_waiting_detail *DetailPanel() const { return m_detail; }

public slots:
    void slot_btn_more_detail_clicked();

private:
    My_button *m_close = nullptr;
    QLabel *m_notes[3] = {nullptr, nullptr, nullptr};
    QLabel *m_version = nullptr;
    My_button *m_start = nullptr;
    My_button *m_moreDetail = nullptr;
    Down_loading_show_waiting_detail *m_detail = nullptr;
};
