// Built into the test programs that link the window layer: the UI hub is one
// of the process-wide objects the tests start afresh.
#include "support/ProcessSingletons.h"

#include "shell/UiDriverManager.h"

namespace {

UiHub *MakeHub()
{
    return MMSCMibSingleton<UiDriverManager>::instance();
}

// As in the program, the engine's first call to UiHub::Instance() makes the
// real hub (naming it here also links the hub's file into every such program).
[[maybe_unused]] const bool kHubMakerSet = (UiHub::SetMaker(&MakeHub), true);

} // namespace

int ResetWindowLayerSingletons()
{
    return ResetSingleton<UiDriverManager>() ? 1 : 0;
}
