#pragma once

#include "widgets/kit/web/WebEngineFace.h"

#include <QPointer>
#include <QWebEngineView>

class DelegatingWebPage;

// The engine's view behind a WebView: its page is a DelegatingWebPage when
// delegating, else a plain page; events hears every load and handed-on link.
// A person's presses on the view (the window system's own mouse and key
// events, never a page's script) are told to a delegating page: only they
// let it hand a link on.
class EngineView : public QWebEngineView, public WebEngineView
{
    Q_OBJECT

public:
    EngineView(QWidget *parent, QWebEngineProfile *profile, bool delegating, WebEngineViewEvents *events);

    QWidget *Widget() override { return this; }
    QObject *Page() const override { return m_page.data(); }
    void Load(const QUrl &url) override;
    void SetHtml(const QString &html, const QUrl &baseUrl) override;
    QUrl Url() const override { return m_page ? m_page->url() : QUrl(); }
    void SetProfile(QObject *profile) override;
    void SetScrollBarsShown(bool shown) override;
    void SetWindowsAllowed(bool allowed) override;
    void SetLinkDelegation(bool on) override;
    void SetNewWindowTarget(std::function<WebEngineView *()> target) override { m_newWindow = std::move(target); }
    void AcceptNextNavigation() override;
    void RunScripts(const QStringList &scripts, std::function<bool()> allowed,
                    std::function<void(bool)> done) override;
    void ToPlainText(std::function<void(const QString &)> answer) override;

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MakePage(QWebEngineProfile *profile);

    QPointer<QWebEnginePage> m_page;
    bool m_delegating = false;
    bool m_delegate = false;
    WebEngineViewEvents *m_events = nullptr;
    std::function<WebEngineView *()> m_newWindow;
};
