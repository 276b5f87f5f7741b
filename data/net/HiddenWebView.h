#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class QObject;
class WebView;

// A web view no one sees, in an empty profile of its own, for a driver that
// signs in on a service's web pages by script and reads the page the service
// sends it on to. The window layer makes it (SetMaker), so the engine names
// no widget; without a maker (a program of the engine alone) there is none.
// The view and then its profile go with the object. GUI thread only.
class HiddenWebView
{
public:
    using Maker = std::function<std::unique_ptr<HiddenWebView>()>;
    static void SetMaker(Maker maker);
    // A new view, or null without a maker.
    static std::unique_ptr<HiddenWebView> Make();

    virtual ~HiddenWebView() = default;

    virtual void Load(const QUrl &url) = 0;
    // Whether the page shown is the login page at loginAddress or below it.
    virtual bool IsOnPageUnder(const QUrl &loginAddress) const = 0;
    // loaded(ok) after each load of the view.
    virtual void SetLoadFinished(std::function<void(bool)> loaded) = 0;
    // The scripts in the login page once formReady answers that its form is
    // there; started(false) when it is not (wait for the next load). Nothing
    // is called once the view has gone.
    virtual void FillLoginWhenReady(const QUrl &loginAddress, const QString &formReady, const QStringList &scripts,
                                    std::function<void(bool)> started) = 0;
    // The text of the page shown now, later; nothing is called when the page
    // has gone or been replaced meanwhile.
    virtual void ReadPageText(std::function<void(const QString &)> answer) = 0;

    // The view and its profile themselves, for the window layer (and tests).
    virtual WebView *View() const = 0;
    virtual QObject *Profile() const = 0;
};
