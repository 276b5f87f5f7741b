#include "support/TestWebEngine.h"
#include "webengine/WebEngineEntry.h"
#include "widgets/kit/web/WebEngine.h"
#include "widgets/kit/web/WebProfiles.h"

void ProvideTestProgramWebEngine()
{
    WebEngine::Provide(voq_webengine_face());
}

void ReleaseTestProgramWebPages()
{
    WebProfiles::ReleasePages();
}
