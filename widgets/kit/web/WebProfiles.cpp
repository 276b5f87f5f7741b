/*
 * Passes profile requests on to the engine's face. Making a profile goes through
 * WebEngine::Face(), while work on an existing one and the release of pages go through
 * WebEngine::Loaded(), so that shutting down does not load an engine nobody used.
 */
#include "widgets/kit/web/WebProfiles.h"

#include "widgets/kit/web/WebEngine.h"
#include "widgets/kit/web/WebEngineFace.h"

QObject *WebProfiles::Public()
{
    WebEngineFace *face = WebEngine::Face();
    return face ? face->PublicProfile() : nullptr;
}

QObject *WebProfiles::NewPrivate(QObject *parent)
{
    WebEngineFace *face = WebEngine::Face();
    return face ? face->NewPrivateProfile(parent) : nullptr;
}

void WebProfiles::SetCacheOff(QObject *profile)
{
    if (WebEngineFace *face = WebEngine::Loaded(); face && profile)
        face->SetCacheOff(profile);
}

QObject *WebProfiles::CookieStore(QObject *profile)
{
    WebEngineFace *face = WebEngine::Loaded();
    return face && profile ? face->CookieStore(profile) : nullptr;
}

void WebProfiles::ReleasePages()
{
    if (WebEngineFace *face = WebEngine::Loaded())
        face->ReleasePages();
}
