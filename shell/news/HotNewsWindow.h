#pragma once

#include "widgets/kit/windows/MoveWidget_Base.h"

#include <QString>
#include <QUrl>

class HotNewsWindow_Head;
class QGridLayout;
class QLabel;
class QMovie;
class WebView;

// The platform's news window, "Quorvan资讯": a frameless 800 x 560 window with
// six channel buttons and a greeting in its picture title bar, and the chosen
// channel's page in a web view whose links open in the browser. Created once
// by the UI hub (UI id 7), it starts loading channel 1 at once and can be
// asked to show itself when its page has loaded.
class HotNewsWindow : public MoveWidget_Base
{
    Q_OBJECT
public:
    explicit HotNewsWindow(QWidget *parent = nullptr);
    ~HotNewsWindow() override;

    // Greets the user, loads channel 1 and shows the window once the page has
    // loaded; true once any channel address was loaded, so the hub may mark
    // the news as shown.
    bool ShowForUser(const QString &nick);

    HotNewsWindow_Head *Head() const { return m_head; }
    ::WebView *WebView() const { return m_webView; }
    QLabel *LoadingLabel() const { return m_loading; }
    bool IsPageRequested() const { return m_pageRequested; }
    bool IsShowWhenLoaded() const { return m_showWhenLoaded; }

public slots:
    void slot_btn_window_minimize_clicked();
    void slot_btn_window_close_clicked();
    void slot_btn_menus_clicked(int index);
    void Slot_OpenNewUrl(QUrl url);
    void Slot_loadStarted();
    void Slot_loadFinished(bool ok);

private:
    QGridLayout *m_mainGrid = nullptr;
    QGridLayout *m_bodyGrid = nullptr;
    HotNewsWindow_Head *m_head = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_leftLine = nullptr;
    QWidget *m_rightLine = nullptr;
    QWidget *m_bottom = nullptr;
    ::WebView *m_webView = nullptr;
    QLabel *m_loading = nullptr;
    QMovie *m_movie = nullptr;  // no parent: deleted with the window
    int m_width = 800;
    int m_height = 560;
    bool m_pageRequested = false;
    bool m_showWhenLoaded = false;
};
