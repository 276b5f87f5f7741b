#include "app/startup/WindowStartup.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/EarlyPictures.h"
#include "login/LoginScenePublic.h"
#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/web/HiddenKitWebView.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QPointer<MainWindow> &TheMainWindow()
{
    static QPointer<MainWindow> window;
    return window;
}

} // namespace

void StartUiHub()
{
    HiddenKitWebView::Install();
    MMSCMibSingleton<UiDriverManager>::instance()->Init();
}

void OpenMainWindow(bool startedByAutoStart)
{
    auto *window = new MainWindow(nullptr, startedByAutoStart);
    TheMainWindow() = window;
    window->InitWindow();
}

void PrepareFirstWindowPictures()
{
    EarlyPictures::Start({LoginScenePublic::CoverPicture()});
}

void QuitAsTheTrayDoes()
{
    if (MainWindow *window = TheMainWindow())
        window->Mclose();
    else
        QCoreApplication::quit();
}
