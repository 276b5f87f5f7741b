#pragma once

#include "widgets/kit/web/WebEngineFace.h"

#include <QByteArray>
#include <QWidget>

// The banner program's one window: the banner's page in the web engine's
// view, drawn from pageX on (a page's own left margin can lie outside), in
// the engine's public profile (nothing kept on disk). Links are not
// followed: each clicked one, as the page's loads, is told on the channel
// (BannerChannel), where the program that embeds this window opens it.
//
// The window stands outside the screen and outside the window manager's
// care until the program that started this one takes it into its own window;
// it never takes the keyboard's focus.
class BannerWindow : public QWidget, private WebEngineViewEvents
{
public:
    BannerWindow(WebEngineFace *face, int channel, QSize size, int pageX);
    ~BannerWindow() override;

    void Load(const QUrl &url);
    // Writes the line to the channel; false once the reader is gone.
    bool Tell(const QByteArray &line);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void EngineLoadStarted() override;
    void EngineLoadFinished(bool ok) override;
    void EngineUrlChanged(const QUrl &) override {}
    void EngineLinkClicked(const QUrl &url) override;

    int m_channel = -1;
    int m_pageX = 0;
    WebEngineView *m_view = nullptr;
};
