#pragma once

#include "updater/windows/UpdaterTrayWindow.h"

class QLabel;
class My_button;
class PK_Schedule;

// The small progress window of the full reinstall (interactive and manual
// modes): it fades in and shows the percentage and a picture progress bar.
// Its back button hides it, a click on its tray icon shows it again; it
// offers no way to stop the download. Frameless, dragged by any point.
class Down_loading_show : public UpdaterTrayWindow
{
    Q_OBJECT

public:
    Down_loading_show();

    void SetPercent(int percent);

    QLabel *PercentLabel() const { return m_percent; }
    PK_Schedule *Bar() const { return m_bar; }
    My_button *BackButton() const { return m_back; }

signals:
    void signal_showover();

public slots:
    void slot_showover();

private:
    QLabel *m_percent = nullptr;
    PK_Schedule *m_bar = nullptr;
    My_button *m_back = nullptr;
};
