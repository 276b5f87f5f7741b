#pragma once

#include "widgets/kit/web/WebView.h"

class My_button;
class QGridLayout;
class QLabel;

// The web view of the top-up form: pages may open windows, a translucent
// "LOADING..." veil covers the view while a page loads, an optional close
// button hides the view, and new-window requests go to a second view chosen
// by the owner (the same one for every request). Without such a view the
// requests share one hidden view of the web view's own. With link delegation
// on, clicked links are not followed but sent out through linkClicked.
class My_Webview : public WebView
{
    Q_OBJECT

public:
    // A view in profile (the public profile when null).
    explicit My_Webview(QWidget *parent, QObject *profile = nullptr);
    ~My_Webview() override;

    // Adds the close button once, in the top right corner.
    void addCloseButton();
    // The view that receives new-window requests; it stays its creator's and
    // must run in this view's profile.
    void setPopupView(WebView *view);
    // A new blank page in profile, keeping the settings and the delegation:
    // the old page (and the hidden view of new windows) go at once, so the
    // old profile may be deleted after this returns.
    void setProfile(QObject *profile);

    QWidget *loadingOverlay() const { return m_overlay; }
    QLabel *loadingLabel() const { return m_label; }
    My_button *closeButton() const { return m_close; }
    bool isLoadingShown() const { return m_loadingShown; }
    // The hidden view that takes new windows when no popup view is set; null
    // until the first such request.
    WebView *unseenView() const { return m_unseen; }

public slots:
    void Slot_WebView_LoadStarted();
    void Slot_WebView_LoadFinished(bool ok);
    void Slot_btn_my_close_clicked();

private:
    void setupUi();
    WebView *NewWindowView();

    WebView *m_popup = nullptr;
    WebView *m_unseen = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_overlay = nullptr;
    QLabel *m_label = nullptr;
    My_button *m_close = nullptr;
    bool m_loadingShown = false;
};
