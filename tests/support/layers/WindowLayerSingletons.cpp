// Built into the test programs that link the window layer: the UI hub is one
// of the process-wide objects the tests start afresh.
#include "support/ProcessSingletons.h"

#include "legacy/bars/SideMenuHubRelay.h"
#include "shell/UiDriverManager.h"
#include "widgets/kit/web/HiddenKitWebView.h"

namespace {

UiHub *MakeHub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

// As in the program, the engine's first call to UiHub::Instance() makes the
// real hub (naming it here also links the hub's file into every such program).
[[maybe_unused]] const bool kHubMakerSet = (UiHub::SetMaker(&MakeHub), true);
// The drivers' hidden web view, as the program's start hands it over.
[[maybe_unused]] const bool kWebViewMakerSet = (HiddenKitWebView::Install(), true);

} // namespace

int ResetWindowLayerSingletons()
{
    // The side menus' relay first: it calls the hub.
    int deleted = ResetSingleton<SideMenuHubRelay>() ? 1 : 0;
    deleted += ResetSingleton<UiDriverManager>() ? 1 : 0;
    return deleted;
}
