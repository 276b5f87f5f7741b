#pragma once

#include <QWebView>

class My_button;
class QGridLayout;
class QLabel;

// The web view of the top-up form: pages may open windows, a translucent
// "LOADING..." veil covers the view while a page loads, an optional close
// button hides the view, and new-window requests go to a second view chosen
// by the owner (the same one for every request). Without such a view the
// requests share one hidden view of the web view's own.
class My_Webview : public QWebView
{
    Q_OBJECT

public:
    explicit My_Webview(QWidget *parent);

    // Adds the close button once, in the top right corner.
    void addCloseButton();
    // The view that receives new-window requests; it stays its creator's.
    void setPopupView(QWebView *view);

    QWidget *loadingOverlay() const { return m_overlay; }
    QLabel *loadingLabel() const { return m_label; }
    My_button *closeButton() const { return m_close; }
    bool isLoadingShown() const { return m_loadingShown; }
    // The hidden view that takes new windows when no popup view is set; null
    // until the first such request.
    QWebView *unseenView() const { return m_unseen; }

public slots:
    void Slot_WebView_LoadStarted();
    void Slot_WebView_LoadFinished(bool ok);
    void Slot_btn_my_close_clicked();

protected:
    QWebView *createWindow(QWebPage::WebWindowType type) override;

private:
    void setupUi();

    QWebView *m_popup = nullptr;
    QWebView *m_unseen = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_overlay = nullptr;
    QLabel *m_label = nullptr;
    My_button *m_close = nullptr;
    bool m_loadingShown = false;
};
