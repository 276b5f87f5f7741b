#pragma once

#include <QList>
#include <QMutex>
#include <QWidget>

class My_button_Style_B;
class QGridLayout;
class QLabel;
class QMovie;
class QTimer;

// The translucent veil with a waiting animation over the main window's
// content while a server request runs; on a failure it shows the error text
// with a close button instead. One, made by the main window; it registers
// itself with the UI hub under UI id 99999, and the hub shows, hides and
// switches it. GUI thread only.
class UiLoadingMask : public QWidget
{
    Q_OBJECT

public:
    explicit UiLoadingMask(QWidget *parent);

    QLabel *animationLabel() const { return m_animation; }
    QMovie *movie() const { return m_movie; }
    QLabel *textLabel() const { return m_text; }
    My_button_Style_B *closeButton() const { return m_close; }

signals:
    // Declared for the pages that listen to it; the mask never emits it.
    void signal_button_clicked();

public slots:
    // On: the text, the mask shown, the movie running (the close button stays
    // as it was). Off: the mask hidden, the movie stopped.
    void slot_turn_on_mask(bool on, QString text);
    void slot_turn_on_mask(bool on);
    // The movie stops, the text and the close button show; the mask's own
    // visibility is left as it is.
    void slot_turn_on_mask_error(QString text);
    void slot_turn_on_mask_error();
    void slot_click_btn_error_close();
    // A count of loads by id (duplicates count): the mask shows while any is left.
    void slot_show_load(int id);
    void slot_done_load(int id);

private:
    void ShowVeil();
    void HideVeil();
    // Lets the veil shown last paint (m_firstPaint, after its show).
    void LetPaint();

    QGridLayout *m_outer = nullptr;
    QGridLayout *m_inner = nullptr;
    QLabel *m_animation = nullptr;
    QMovie *m_movie = nullptr;
    QLabel *m_text = nullptr;
    My_button_Style_B *m_close = nullptr;
    QWidget *m_parent = nullptr;
    QList<int> m_loads;
    // Shown, its first paint held for a frame of the screen.
    bool m_unpainted = false;
    QTimer *m_firstPaint = nullptr;
    QMutex m_loadsMutex;
};
