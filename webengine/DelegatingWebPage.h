#pragma once

#include <QUrl>
#include <QWebEnginePage>

class QWebEngineProfile;

// A web page that can hand its links to its owner instead of following them:
// with delegation on, a clicked link's navigation is refused and its address
// sent out through linkClicked. A link whose address is no valid URL (as the
// placeholder "http://#") is not followed either: the engine would leave the
// page for an empty one without asking. Other navigations (form posts,
// scripts, reloads) go on as usual, and so does the first navigation of a
// page taken as a new window (that is the new window's own page, not a click
// inside this one).
class DelegatingWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    DelegatingWebPage(QWebEngineProfile *profile, QObject *parent);

    void setLinkDelegation(bool on);
    bool linkDelegation() const { return m_delegate; }
    // The next main-frame navigation is a new window's own: let it go.
    void acceptNextNavigation() { m_passNext = true; }

signals:
    void linkClicked(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    bool m_delegate = false;
    bool m_passNext = false;
};
