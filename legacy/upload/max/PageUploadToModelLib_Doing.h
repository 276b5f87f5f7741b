#pragma once

#include <QString>
#include <QWidget>

class MyButtonAlphaBack;
class QLabel;
class QProgressBar;

// The batch upload page's progress overlay: a dark veil with a centred panel
// that shows the folder, a progress bar, a count, the file in hand and the
// pause/continue and stop buttons. States: hidden, ready (after Start),
// running, paused, ended.
class PageUploadToModelLib_Doing : public QWidget
{
    Q_OBJECT

public:
    explicit PageUploadToModelLib_Doing(QWidget *parent);

    // Shows the overlay for one run over the folder, in the ready state.
    void Start(const QString &folder);
    void SetDirectory(const QString &folder);
    // CR LF after every 40 characters, counted in the text as it grows; the
    // number of breaks follows the length before any insertion.
    static QString InsertLineBreaks(QString text);

    bool IsPaused() const { return paused; }
    bool IsFinished() const { return finished; }
    QLabel *directoryLabel() const { return m_directory; }
    QProgressBar *progressBar() const { return m_progress; }
    QLabel *countLabel() const { return m_count; }
    QLabel *statusLabel() const { return m_status; }
    MyButtonAlphaBack *pauseButton() const { return m_pause; }
    MyButtonAlphaBack *stopButton() const { return m_stop; }
    MyButtonAlphaBack *logButton() const { return m_log; }
    QWidget *panel() const { return m_panel; }

public slots:
    void slot_refresh_ctg_list();
    void slot_update_progress(int done, int total, QString name);
    void slot_btn_pause_continue_clicked();
    void slot_btn_cancel_finish_clicked();

private:
    void setupUi();
    void End(const QString &status);

    bool paused = true;
    bool finished = false;
    QWidget *m_panel = nullptr;
    QLabel *m_directory = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_status = nullptr;
    MyButtonAlphaBack *m_pause = nullptr;
    MyButtonAlphaBack *m_stop = nullptr;
    MyButtonAlphaBack *m_log = nullptr;
};
