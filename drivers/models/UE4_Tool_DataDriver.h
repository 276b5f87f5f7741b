#pragma once

#include "app/MMSCMibSingleton.h"
#include "data/net/DataDriver.h"

// The driver of the UE4 package upload tools. It has no operations of its
// own; nothing in the program creates it.
class UE4_Tool_DataDriver : public DataDriver, public MMSCMibSingleton<UE4_Tool_DataDriver>
{
public:
    UE4_Tool_DataDriver();

private:
    // Start-up hooks with nothing to prepare.
    void InitData();
    void InitConnections();
};
