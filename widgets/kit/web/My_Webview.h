#pragma once

#include "widgets/kit/web/DelegatingWebPage.h"

#include <QPointer>
#include <QUrl>
#include <QWebEngineView>

class My_button;
class QGridLayout;
class QLabel;
class QWebEngineProfile;

// The web view of the top-up form: pages may open windows, a translucent
// "LOADING..." veil covers the view while a page loads, an optional close
// button hides the view, and new-window requests go to a second view chosen
// by the owner (the same one for every request). Without such a view the
// requests share one hidden view of the web view's own. With link delegation
// on, clicked links are not followed but sent out through linkClicked.
class My_Webview : public QWebEngineView
{
    Q_OBJECT

public:
    // A view in profile (the public profile when null).
    explicit My_Webview(QWidget *parent, QWebEngineProfile *profile = nullptr);
    ~My_Webview() override;

    // Adds the close button once, in the top right corner.
    void addCloseButton();
    // The view that receives new-window requests; it stays its creator's and
    // must run in this view's profile.
    void setPopupView(QWebEngineView *view);
    // A new blank page in profile, keeping the settings and the delegation:
    // the old page (and the hidden view of new windows) go at once, so the
    // old profile may be deleted after this returns.
    void setProfile(QWebEngineProfile *profile);
    void setLinkDelegation(bool on);

    DelegatingWebPage *webPage() const { return m_page; }
    QWidget *loadingOverlay() const { return m_overlay; }
    QLabel *loadingLabel() const { return m_label; }
    My_button *closeButton() const { return m_close; }
    bool isLoadingShown() const { return m_loadingShown; }
    // The hidden view that takes new windows when no popup view is set; null
    // until the first such request.
    QWebEngineView *unseenView() const { return m_unseen; }

signals:
    void linkClicked(const QUrl &url);

public slots:
    void Slot_WebView_LoadStarted();
    void Slot_WebView_LoadFinished(bool ok);
    void Slot_btn_my_close_clicked();

protected:
    bool event(QEvent *event) override;
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;

private:
    void setupUi();
    // The engine puts a new child widget of its own over the page for each
    // renderer: the veil and the close button go back on top.
    void raiseOwnWidgets();

    QPointer<DelegatingWebPage> m_page;
    bool m_delegate = false;
    QWebEngineView *m_popup = nullptr;
    QWebEngineView *m_unseen = nullptr;
    QGridLayout *m_grid = nullptr;
    QWidget *m_overlay = nullptr;
    QLabel *m_label = nullptr;
    My_button *m_close = nullptr;
    bool m_loadingShown = false;
};
