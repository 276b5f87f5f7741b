#include "support/TestWebEngine.h"
#include "widgets/kit/web/WebEngine.h"
#include "widgets/kit/web/WebProfiles.h"

void ProvideTestProgramWebEngine()
{
    WebEngine::Provide(nullptr);
}

void ReleaseTestProgramWebPages()
{
    WebProfiles::ReleasePages();
}
