#include "app/startup/WindowStartup.h"

#include "app/MMSCMibSingleton.h"
#include "app/helpers/EarlyPictures.h"
#include "login/LoginScenePublic.h"
#include "shell/MainWindow.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/web/HiddenKitWebView.h"

void StartUiHub()
{
    HiddenKitWebView::Install();
    MMSCMibSingleton<UiDriverManager>::instance()->Init();
}

void OpenMainWindow(bool startedByAutoStart)
{
    auto *window = new MainWindow(nullptr, startedByAutoStart);
    window->InitWindow();
}

void PrepareFirstWindowPictures()
{
    EarlyPictures::Start({LoginScenePublic::CoverPicture()});
}
