#include "widgets/kit/web/HiddenKitWebView.h"

#include "widgets/kit/web/WebLoginPage.h"
#include "widgets/kit/web/WebProfiles.h"
#include "widgets/kit/web/WebView.h"

HiddenKitWebView::HiddenKitWebView()
{
    m_profile = WebProfiles::NewPrivate(nullptr);
    m_view = new WebView(nullptr, m_profile);
    m_view->setFixedSize(1, 1);
}

HiddenKitWebView::~HiddenKitWebView()
{
    // The page before its profile. Cleared first: a page going answers its
    // pending calls while it is deleted, and they must find no view.
    WebView *view = m_view;
    m_view = nullptr;
    delete view;
    delete m_profile;
}

void HiddenKitWebView::Install()
{
    HiddenWebView::SetMaker([] { return std::unique_ptr<HiddenWebView>(new HiddenKitWebView); });
}

WebView *HiddenKitWebView::View() const
{
    return m_view;
}

void HiddenKitWebView::Load(const QUrl &url)
{
    m_view->load(url);
}

bool HiddenKitWebView::IsOnPageUnder(const QUrl &loginAddress) const
{
    return m_view && WebLoginPage::IsUnder(m_view->url(), loginAddress);
}

void HiddenKitWebView::SetLoadFinished(std::function<void(bool)> loaded)
{
    QObject::connect(m_view, &WebView::loadFinished, m_view, std::move(loaded));
}

void HiddenKitWebView::FillLoginWhenReady(const QUrl &loginAddress, const QString &formReady,
                                          const QStringList &scripts, std::function<void(bool)> started)
{
    WebLoginPage::FillWhenReady(m_view, loginAddress, formReady, scripts, std::move(started));
}

void HiddenKitWebView::ReadPageText(std::function<void(const QString &)> answer)
{
    const QPointer<WebView> view(m_view);
    const QPointer<QObject> page(m_view->page());
    m_view->toPlainText([view, page, answer](const QString &text) {
        // A page deleted meanwhile answers with nothing: no answer to give.
        if (!view || view->page() != page.data())
            return;
        answer(text);
    });
}
