#pragma once

#include "platform/FormatsFace.h"

// The formats library's face; what the program resolves after loading it,
// and what a program that links the library itself hands to Formats::Provide.
extern "C" __attribute__((visibility("default"))) FormatsFace *voq_formats_face();
