#include "legacy/widgets/Ui_DetailImageBrowser.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

#include <QGridLayout>
#include <QLabel>
#include <QMovie>
#include <QUrl>

namespace {

const char kWaitingMovie[] = ":/images/control_common/waiting_2.gif";

} // namespace

Ui_DetailImageBrowser::Ui_DetailImageBrowser(int width, int height, QString title, QString picturePrefix,
                                             QWidget *parent)
    : Ui_BarWidgetFrame(width, height, title, picturePrefix, parent)
{
    setupUi();
}

Ui_DetailImageBrowser::~Ui_DetailImageBrowser()
{
    // The movie has no parent: it is the browser's alone.
    delete m_movie;
}

void Ui_DetailImageBrowser::setupUi()
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    m_content = new QWidget(this);
    m_webView = new ::WebView(m_content, WebProfiles::Public());
    m_webView->setFixedSize(570, 570);
    m_cover = new QWidget(m_content);
    m_cover->setFixedSize(830, 570);
    m_waiting = new QLabel(this);
    m_waiting->setFixedSize(60, 60);
    m_movie = KeptPictures::Movie(QString::fromLatin1(kWaitingMovie), nullptr);

    m_contentLayout = new QGridLayout(m_content);
    ThisWidgetCommon::ZeroGridLayout(m_contentLayout);
    m_contentLayout->addWidget(m_webView, 0, 0);
    m_cover->setGeometry(0, 0, 830, 570);
    m_cover->raise();

    m_waiting->setMovie(m_movie);
    m_waiting->move(width() / 2, height() / 2 + 30);
    m_waiting->raise();

    SetContent(m_content);
    connect(m_webView, &::WebView::loadStarted, this, &Ui_DetailImageBrowser::Slot_loadStarted);
    connect(m_webView, &::WebView::loadFinished, this, &Ui_DetailImageBrowser::Slot_loadFinished);
    m_waiting->hide();
    SetOkHidden(true);
}

void Ui_DetailImageBrowser::ShowImage(QString url, QString title)
{
    show();
    SetTitle(title);
    m_webView->load(QUrl(url));
}

void Ui_DetailImageBrowser::slot_clicked_this_close()
{
    hide();
}

void Ui_DetailImageBrowser::Slot_loadStarted()
{
    m_waiting->show();
    m_movie->start();
}

void Ui_DetailImageBrowser::Slot_loadFinished(bool)
{
    m_waiting->hide();
    m_movie->stop();
}

void Ui_DetailImageBrowser::OnOk()
{
}
