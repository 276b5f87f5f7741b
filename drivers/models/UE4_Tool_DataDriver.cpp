/*
 * The constructor runs InitData, then InitConnections; both are empty.
 */
#include "drivers/models/UE4_Tool_DataDriver.h"

UE4_Tool_DataDriver::UE4_Tool_DataDriver()
{
    InitData();
    InitConnections();
}

void UE4_Tool_DataDriver::InitData()
{
}

void UE4_Tool_DataDriver::InitConnections()
{
}
