#pragma once

#include "data/net/HiddenWebView.h"

#include <QPointer>

// The engine's hidden web view made of the kit's: a 1 x 1 WebView, never
// shown, in a private profile (WebProfiles::NewPrivate). Install() hands its
// maker to the engine.
class HiddenKitWebView final : public HiddenWebView
{
public:
    HiddenKitWebView();
    ~HiddenKitWebView() override;

    static void Install();

    void Load(const QUrl &url) override;
    bool IsOnPageUnder(const QUrl &loginAddress) const override;
    void SetLoadFinished(std::function<void(bool)> loaded) override;
    void FillLoginWhenReady(const QUrl &loginAddress, const QString &formReady, const QStringList &scripts,
                            std::function<void(bool)> started) override;
    void ReadPageText(std::function<void(const QString &)> answer) override;
    WebView *View() const override;
    QObject *Profile() const override { return m_profile; }

private:
    QObject *m_profile = nullptr;
    QPointer<WebView> m_view;
};
