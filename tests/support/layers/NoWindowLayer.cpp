// Built into the test programs of the engine alone: they link no window layer,
// so there is no UI hub of the windows to start afresh and no list table whose
// load could still run.
#include "support/ListLoads.h"
#include "support/ProcessSingletons.h"

int ResetWindowLayerSingletons()
{
    return 0;
}

void WaitForListLoads()
{
}
