#pragma once

#include "legacy/widgets/Ui_BarWidgetFrame.h"

class QGridLayout;
class QLabel;
class QMovie;
class WebView;

// A titled popup that shows one detail picture from an address in a web
// view, with a waiting animation exactly while the page loads. Only "关闭"
// shows; the owner places and keeps it.
class Ui_DetailImageBrowser : public Ui_BarWidgetFrame
{
    Q_OBJECT

public:
    Ui_DetailImageBrowser(int width, int height, QString title, QString picturePrefix, QWidget *parent);
    ~Ui_DetailImageBrowser() override;

    // Shows the frame with the title and loads the address.
    void ShowImage(QString url, QString title);

    ::WebView *WebView() const { return m_webView; }
    QLabel *WaitingLabel() const { return m_waiting; }

public slots:
    void slot_clicked_this_close();
    void Slot_loadStarted();
    void Slot_loadFinished(bool ok);

protected:
    void OnOk() override;

private:
    void setupUi();

    QGridLayout *m_contentLayout = nullptr;
    QWidget *m_content = nullptr;
    ::WebView *m_webView = nullptr;
    QWidget *m_cover = nullptr;
    QLabel *m_waiting = nullptr;
    QMovie *m_movie = nullptr;
};
