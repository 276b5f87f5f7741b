#pragma once

#include "widgets/kit/web/WebEngineFace.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;

// A web page in a widget. The engine's own view fills it; the engine is
// loaded with the first view made (WebEngine). Without the engine the widget
// says so in its middle and every load ends at once, failed.
class WebView : public QWidget, private WebEngineViewEvents
{
    Q_OBJECT

public:
    // A plain page follows every link; a delegating page can hand clicked
    // links out through linkClicked instead (setLinkDelegation), and never
    // follows a link whose address is no valid URL (as "http://#").
    enum class PageKind { Plain, Delegating };

    // A view with a blank page in profile (WebProfiles; the public profile
    // when null).
    explicit WebView(QWidget *parent, QObject *profile = nullptr, PageKind kind = PageKind::Plain);
    ~WebView() override;

    void load(const QUrl &url);
    void setHtml(const QString &html, const QUrl &baseUrl = QUrl());
    QUrl url() const;
    QObject *profile() const { return m_profile; }
    // The page shown now: a new one after setProfile (and none without the
    // engine).
    QObject *page() const;
    // A new blank page in profile, keeping the settings and the delegation:
    // the old page goes at once, so the old profile may be deleted after this.
    void setProfile(QObject *profile);
    void setScrollBarsShown(bool shown);
    // Whether the page's scripts may open windows (see setNewWindowTarget).
    void setWindowsAllowed(bool allowed);
    void setLinkDelegation(bool on);
    bool linkDelegation() const { return m_delegate; }
    // The view each new window of the page goes to (none: refused).
    void setNewWindowTarget(std::function<WebView *()> target);
    // The next main-frame navigation is a new window's own, not a click here.
    void acceptNextNavigation();
    // Scripts in the page one after the other, each once the page answered
    // the one before; allowed() is asked again before each, so a page that
    // went elsewhere meanwhile gets none of the rest, and a script answering
    // the boolean false ends the chain. done(true) follows the last script,
    // done(false) a refusal, a false answer (or no engine); a page deleted on
    // the way ends the chain without a call.
    void runScripts(const QStringList &scripts, std::function<bool()> allowed,
                    std::function<void(bool)> done = nullptr);
    // The page's text as a reader sees it, later (empty without the engine).
    void toPlainText(std::function<void(const QString &)> answer);

    // The engine's view shows the menu (this widget's own policy is set too).
    void setContextMenuPolicy(Qt::ContextMenuPolicy policy);

    // The engine's view (null without the engine).
    QWidget *engineView() const { return m_engine ? m_engine->Widget() : nullptr; }
    // The notice shown without the engine (null with it).
    QLabel *missingNotice() const { return m_missing; }
    // That notice, for a page that cannot be shown elsewhere too; why is its
    // tool tip.
    static QLabel *NewMissingNotice(QWidget *parent, const QString &why);

signals:
    void loadStarted();
    void loadFinished(bool ok);
    void urlChanged(const QUrl &url);
    void linkClicked(const QUrl &url);

private:
    void EngineLoadStarted() override { emit loadStarted(); }
    void EngineLoadFinished(bool ok) override { emit loadFinished(ok); }
    void EngineUrlChanged(const QUrl &url) override { emit urlChanged(url); }
    void EngineLinkClicked(const QUrl &url) override { emit linkClicked(url); }
    // Without the engine a load starts and fails, as a page that cannot load.
    void FailLoad();

    WebEngineView *m_engine = nullptr;
    QPointer<QObject> m_profile;
    QLabel *m_missing = nullptr;
    bool m_delegate = false;
};
