#include "banner/BannerWindow.h"

#include "login/banner/BannerChannel.h"

#include <QCoreApplication>

#include <cerrno>
#include <unistd.h>

BannerWindow::BannerWindow(WebEngineFace *face, int channel, QSize size, int pageX)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus),
      m_channel(channel), m_pageX(pageX)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Outside every screen until it is taken in: drawn (the page renders
    // while it loads) but seen nowhere.
    setGeometry(-20000, -20000, size.width(), size.height());
    m_view = face->NewView(this, face->PublicProfile(), true, this);
    m_view->SetLinkDelegation(true);
    m_view->SetScrollBarsShown(false);
    m_view->Widget()->setContextMenuPolicy(Qt::NoContextMenu);
    m_view->Widget()->setGeometry(m_pageX, 0, width() - m_pageX, height());
}

BannerWindow::~BannerWindow()
{
    // The engine's view (and its page) before this: it tells this window of
    // its loads to the end.
    delete m_view->Widget();
}

void BannerWindow::Load(const QUrl &url)
{
    m_view->Load(url);
}

void BannerWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->Widget()->setGeometry(m_pageX, 0, width() - m_pageX, height());
}

bool BannerWindow::Tell(const QByteArray &line)
{
    qint64 sent = 0;
    while (m_channel >= 0 && sent < line.size()) {
        const ssize_t n = ::write(m_channel, line.constData() + sent, size_t(line.size() - sent));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // The program that reads it is gone: so is the reason to show.
            ::close(m_channel);
            m_channel = -1;
            QCoreApplication::exit(0);
            return false;
        }
        sent += n;
    }
    return m_channel >= 0;
}

void BannerWindow::EngineLoadStarted()
{
    Tell(BannerChannel::StartedLine());
}

void BannerWindow::EngineLoadFinished(bool ok)
{
    Tell(BannerChannel::LoadedLine(ok));
}

void BannerWindow::EngineLinkClicked(const QUrl &url)
{
    Tell(BannerChannel::LinkLine(url));
}
