// Built into the test programs of the engine alone: they link no window layer,
// so there is no UI hub of the windows to start afresh, no list table whose
// load could still run and no web view.
#include "support/ListLoads.h"
#include "support/ProcessSingletons.h"
#include "support/TestWebEngine.h"

int ResetWindowLayerSingletons()
{
    return 0;
}

void WaitForListLoads()
{
}

// No list table is built without windows: no build ever takes a turn.
bool FirstBuildTurnRan(const std::function<int()> &)
{
    return false;
}

void ProvideTestProgramWebEngine()
{
}

void ReleaseTestProgramWebPages()
{
}
