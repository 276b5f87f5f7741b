#pragma once

#include <QUrl>
#include <QWidget>

class C_TextButton_A;
class QGridLayout;
class QLabel;
class QMovie;
class WebView;

// The news page: a web view on the platform's news list. List pages load in
// the view; every other link opens in the system browser.
class MainPageNews : public QWidget
{
    Q_OBJECT

public:
    explicit MainPageNews(int kept);
    ~MainPageNews() override;

    // The web host's news list address.
    static QString NewsListUrl();

    ::WebView *WebView() const { return m_webView; }
    QLabel *BusyLabel() const { return m_busy; }
    C_TextButton_A *RefreshLink() const { return m_refresh; }

signals:
    // A link left for the system browser (after it was handed over).
    void signal_link_opened_outside(QUrl url);

public slots:
    void Slot_open_sk_bbs();
    void Slot_OpenNewUrl(QUrl url);
    void Slot_RefreshWebView();
    void Slot_loadStarted();
    void Slot_loadFinished(bool ok);

private:
    QGridLayout *m_grid = nullptr;
    ::WebView *m_webView = nullptr;
    C_TextButton_A *m_refresh = nullptr;
    QLabel *m_busy = nullptr;
    QMovie *m_movie = nullptr;
    int m_kept = 0;
};
