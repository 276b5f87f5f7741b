#pragma once

#include <QList>
#include <QPointF>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>
#include <memory>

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
// as it tells a person's. A link is handed on only when a person pressed it:
// at a person's press on the view (from the window system's input) the page
// is asked, in a script world of this program's own that the page's scripts
// cannot reach, for the link under the press (in the frame there, too, when
// the page may look into it; for a key, the link that has the focus), and
// only a link clicked to that very address, just after the press, is handed
// on, once. A press on no link hands nothing on; any other clicked link is
// neither handed on nor followed.
class DelegatingWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    // How long after a person's press (or the release that ends it, or the
    // page's answer naming the link under it) the link it clicks may come,
    // as the program is shipped: the release, the page's own click handlers
    // and the round trip through the page's process take well under a
    // second on a busy machine; much longer would let a page spend an old
    // press on the link the person had pressed.
    static constexpr qint64 kPersonsClickMs = 1500;
    // The bound of the pages made from now on (kPersonsClickMs unless set):
    // tests on a loaded machine give the engine the time it takes there.
    static void SetPersonsClickBound(qint64 ms);
    static qint64 PersonsClickBound();

    DelegatingWebPage(QWebEngineProfile *profile, QObject *parent);
    ~DelegatingWebPage() override;

    void setLinkDelegation(bool on);
    bool linkDelegation() const { return m_delegate; }
    // The next main-frame navigation is a new window's own: let it go.
    void acceptNextNavigation() { m_passNext = true; }

    // A person pressed a mouse button at `at` (the view's pixels): the link
    // under it (one) is theirs if it comes within the bound.
    void notePersonsPress(QPointF at);
    // A person pressed a key that follows a focused link: the focused link.
    void notePersonsKeyPress();
    // The press ended: its unspent link may still come within the bound from
    // now (a person may hold the button down a while).
    void notePersonsRelease();
    // The monotonic clock in milliseconds the presses are timed by.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

signals:
    void linkClicked(const QUrl &url);
    // A clicked link that was not the one a person's press just landed on:
    // dropped.
    void linkRefused(const QUrl &url);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;

private:
    // Asks the page for the link the press landed on (script: the hit test).
    void AskPressedLink(const QString &script);
    void PressedLinkAnswered(int press, const QString &address);
    // Whether a person's press is unspent and recent enough.
    bool PressRecent() const;
    // Hands url on when it is the pressed link (spending the press), else drops it.
    void Judge(const QUrl &url);
    void Refuse(const QUrl &url);

    bool m_delegate = false;
    bool m_passNext = false;
    bool m_pressUnspent = false;
    qint64 m_pressAt = 0;
    // Each press is numbered: only the newest one's answer counts.
    int m_press = 0;
    bool m_pressAnswered = false;
    // The link the press landed on (empty: none).
    QUrl m_pressedLink;
    // Links clicked after the press, before the page answered for it.
    QList<QUrl> m_waiting;
    // A page that clicks its own links is told once (each refused link
    // starts and fails a load of its own, so a load is no measure).
    bool m_refusalTold = false;
    qint64 m_bound;
    std::function<qint64()> m_clock;
    // Cleared first at the end: the engine answers what is still asked
    // while its own part of the page goes, after this part has gone.
    std::shared_ptr<bool> m_alive;
};
