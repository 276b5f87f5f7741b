#include "support/TestWebEngine.h"

WebEngineFace *TestProgramWebEngine()
{
    return nullptr;
}
