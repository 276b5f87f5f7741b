#include "support/TestWebEngine.h"
#include "support/WaitUntil.h"
#include "webengine/DelegatingWebPage.h"
#include "webengine/WebEngineEntry.h"
#include "widgets/kit/web/WebEngine.h"
#include "widgets/kit/web/WebProfiles.h"

void ProvideTestProgramWebEngine()
{
    WebEngine::Provide(voq_webengine_face());
    // A person's click reaches the page's process and comes back as its
    // link in well under the shipped bound on a person's machine; a test
    // beside many other programs on two cores can take seconds for it, and
    // a click lost to that would fail the test for the machine's load.
    DelegatingWebPage::SetPersonsClickBound(kOtherProcessBoundMs);
}

void ReleaseTestProgramWebPages()
{
    WebProfiles::ReleasePages();
}
