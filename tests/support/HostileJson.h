#pragma once

#include <json/value.h>

#include <string>
#include <vector>

// JSON texts no reader of the program may take, and none may fall over:
// a good text cut short, nesting 1,001 and 5,000 levels deep (arrays and
// objects, closed and left open), and the good text grown past 100 MB by
// one long text member. Every reader of outside JSON meets the same table.
struct HostileJsonText
{
    const char *what;
    std::string text;
};

// `good` is a text the reader would take. The long member goes into `good`
// when it is an object, else into its first element, under `padKey`.
std::vector<HostileJsonText> HostileJsonTexts(const Json::Value &good, const char *padKey);
