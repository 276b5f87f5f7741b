#pragma once

#include "updater/UpdaterHooks.h"
#include "updater/windows/UpdaterTrayWindow.h"

#include <QString>

class Down_loading_show_msg_box;
class Down_loading_show_updating;
class Down_loading_show_waiting;

// The update window of the interactive and manual modes: first the new
// version with its release notes and the start button, then the download's
// progress. It owns the updater's tray icon and the question whether to quit.
// Frameless, dragged by any point; GUI thread only. Translucent, 488 x 328,
// its picture's shadow around the panel; where the screen cannot blend a
// translucent window, opaque and the 480 x 320 panel alone (FramelessShadow).
class Down_loading_show_new : public UpdaterTrayWindow
{
    Q_OBJECT

public:
    // manual: the close buttons quit without asking.
    explicit Down_loading_show_new(bool manual, QWidget *parent = nullptr);

    void SetDownloadArgs(const QString &url, const QString &md5);
    // Reads the release notes that the main program left in "v" of the user
    // data folder (GBK, one note a line) into the waiting page.
    void LoadReleaseNotes();
    void SetProgress(int percent);
    // 0 the waiting page, anything else the updating page.
    void ShowPage(int page);
    int Page() const { return m_page; }

    // How slot_ok_to_quit ends the updater (tests watch it instead).
    void SetQuitter(UpdateQuitter quitter) { m_quitter = std::move(quitter); }

    Down_loading_show_waiting *WaitingPage() const { return m_waiting; }
    Down_loading_show_updating *UpdatingPage() const { return m_updating; }
    Down_loading_show_msg_box *QuitBox() const { return m_msgBox; }
    bool isShadowed() const { return m_shadowed; }

signals:
    void signal_begin_downloading(const QString &url, const QString &md5);
    void signal_showover();

public slots:
    void slot_start_download();
    void slot_show_close_box();
    void slot_ok_to_quit();
    void slot_showover();

private:
    bool m_manual = false;
    bool m_shadowed = true;
    QWidget *m_background = nullptr;
    Down_loading_show_waiting *m_waiting = nullptr;
    Down_loading_show_updating *m_updating = nullptr;
    Down_loading_show_msg_box *m_msgBox = nullptr;
    QString m_url;
    QString m_md5;
    int m_page = 0;
    UpdateQuitter m_quitter;
};
