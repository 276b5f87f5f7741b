#include "engine/PlayerEnvelope.h"

#include "app/helpers/ThisStringCommon.h"
#include "data/net/ThisJsonCommon.h"

#include <climits>

std::string PlayerEnvelope::Write(int cmd, const Json::Value &body)
{
    Json::Value message(Json::objectValue);
    message["body"] = body;
    message["CMD"] = cmd;
    message["type"] = 0;
    return ThisJsonCommon::StyledBytes(message);
}

bool PlayerEnvelope::ReadInt(const Json::Value &value, int &out)
{
    switch (value.type()) {
    case Json::nullValue:
        out = 0;
        return true;
    case Json::intValue:
    case Json::uintValue:
        if (!value.isInt())
            return false;
        out = value.asInt();
        return true;
    case Json::realValue:
        if (value.asDouble() < double(INT_MIN) || value.asDouble() > double(INT_MAX))
            return false;
        out = int(value.asDouble());
        return true;
    case Json::booleanValue:
        out = value.asBool() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

PlayerEnvelope::Reading PlayerEnvelope::Read(const QString &text, Received &out)
{
    Json::Value root;
    if (!ThisJsonCommon::Parse(QStringToGbk(text), &root))
        return Reading::NotJson;
    const Json::Value &body = ThisJsonCommon::Member(root, "body");
    if (!root.isObject() || !(body.isNull() || body.isObject()))
        return Reading::NotMessage;
    out.body = body;
    int type = 0;
    out.typeReadable = ReadInt(ThisJsonCommon::Member(root, "type"), type);
    int cmd = 0;
    if (!ReadInt(ThisJsonCommon::Member(root, "CMD"), cmd))
        return Reading::BadCommand;
    out.cmd = cmd;
    return Reading::Message;
}
