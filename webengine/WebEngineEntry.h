#pragma once

#include "widgets/kit/web/WebEngineFace.h"

// The web engine library's entry. The program loads the library on its first
// web view and looks this up; a program linked with the library (the tests,
// the development tools) hands it over at start (WebEngine::Provide).
extern "C" __attribute__((visibility("default"))) WebEngineFace *voq_webengine_face();
