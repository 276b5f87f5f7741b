#include "support/HostileJson.h"

#include <json/writer.h>

namespace {

std::string Compact(const Json::Value &value)
{
    std::string text = Json::FastWriter().write(value);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

std::string Repeat(const std::string &piece, int times)
{
    std::string out;
    out.reserve(piece.size() * size_t(times));
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// The good text with a text member of more than 100 MB: written with an empty
// member first, then filled in place, so the long text is built only once.
std::string Grown(const Json::Value &good, const char *padKey)
{
    Json::Value padded = good;
    Json::Value &holder = padded.isObject() ? padded : padded[0];
    holder[padKey] = "";
    std::string text = Compact(padded);
    const std::string empty = std::string("\"") + padKey + "\":\"\"";
    const size_t at = text.find(empty);
    if (at != std::string::npos)
        text.insert(at + empty.size() - 1, size_t(100) * 1024 * 1024 + 1, 'x');
    return text;
}

} // namespace

std::vector<HostileJsonText> HostileJsonTexts(const Json::Value &good, const char *padKey)
{
    const std::string whole = Compact(good);
    return {
        {"cut short", whole.substr(0, whole.size() / 2)},
        {"1,001 arrays deep", Repeat("[", 1001) + Repeat("]", 1001)},
        {"1,001 objects deep", Repeat("{\"a\":", 1001) + "1" + Repeat("}", 1001)},
        {"5,000 arrays left open", Repeat("[", 5000)},
        {"5,000 objects left open", Repeat("{\"a\":", 5000)},
        {"more than 100 MB", Grown(good, padKey)},
    };
}
