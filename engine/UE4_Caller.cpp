#include "engine/UE4_Caller.h"

UE4_Caller::UE4_Caller() = default;
