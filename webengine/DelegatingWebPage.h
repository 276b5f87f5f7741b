#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QWebEngineProfile;

// A web page that can hand its links to its owner instead of following them:
// with delegation on, a clicked link's navigation is refused and its address
// sent out through linkClicked. A link whose address is no valid URL (as the
// placeholder "http://#") is not followed either: the engine would leave the
// page for an empty one without asking. Other navigations (form posts,
// scripts, reloads) go on as usual, and so does the first navigation of a
// page taken as a new window (that is the new window's own page, not a click
// inside this one).
//
// The page is not the program's own: its scripts can click its links (in any
// of its frames) as often as they like, and the engine tells those clicks
// as it tells a person's. A link is handed on only when a person's press on
// the view (notePersonsPress, from the window system's input) came just
// before it, and one press hands on one link; any other clicked link is
// neither handed on nor followed.
class DelegatingWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // How long after a person's press (or the release that ends it) the
    // link it clicks may come: the release, the page's own click handlers and
    // the round trip through the page's process take well under a second on
    // a busy machine; much longer would let a page spend an old press on a
    // link of its own choosing.
    static constexpr qint64 kPersonsClickMs = 1500;

    DelegatingWebPage(QWebEngineProfile *profile, QObject *parent);

    void setLinkDelegation(bool on);
    bool linkDelegation() const { return m_delegate; }
    // The next main-frame navigation is a new window's own: let it go.
    void acceptNextNavigation() { m_passNext = true; }

    // A person pressed a mouse button or a key on the view: the next clicked
    // link (one) is theirs if it comes within kPersonsClickMs.
    void notePersonsPress();
    // The press ended: its unspent link may still come within kPersonsClickMs
    // from now (a person may hold the button down a while).
    void notePersonsRelease();
    // The monotonic clock in milliseconds the presses are timed by.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void linkClicked(const QUrl &url);
    // A clicked link that no person's press came just before: dropped.
    void linkRefused(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    // Whether a person's press is unspent and recent enough; spends it.
    bool TakePersonsPress();

    bool m_delegate = false;
    bool m_passNext = false;
    bool m_pressUnspent = false;
    qint64 m_pressAt = 0;
    // A page that clicks its own links is told once (each refused link
    // starts and fails a load of its own, so a load is no measure).
    bool m_refusalTold = false;
    std::function<qint64()> m_clock;
};
