#include "support/TestWebEngine.h"
#include "webengine/WebEngineEntry.h"

WebEngineFace *TestProgramWebEngine()
{
    return voq_webengine_face();
}
