#pragma once

#include <QString>

#include <json/value.h>

#include <string>

// The envelope every message on a player channel travels in, both ways and on
// both channels (the scene player's, UE4_Caller, and the sibling tool's,
// VRFrandle_Caller): {"CMD": <command>, "body": <object>, "type": 0} as
// styled JSON. The channels differ only in the encoding of the text (GBK on
// the scene player's, UTF-8 out and GBK in on the tool's), which stays
// theirs: the bytes here are the body's strings as they stand.
namespace PlayerEnvelope {

// The styled JSON of the envelope around the body.
std::string Write(int cmd, const Json::Value &body);

// An integer member as the players' messages are read: null is 0, numbers
// that fit an int and booleans convert; false for the kinds that cannot be
// read so (out unchanged then).
bool ReadInt(const Json::Value &value, int &out);

// How a received text reads.
enum class Reading {
    Message,     // an envelope with a readable command
    NotJson,     // not JSON at all
    NotMessage,  // not an object, or a body that is neither absent nor an object
    BadCommand,  // "CMD" of a kind ReadInt cannot read
};

struct Received
{
    int cmd = 0;
    // Whether "type" reads as an integer (only the scene player's channel
    // insists on it).
    bool typeReadable = false;
    // The body as it came: null when absent, else an object.
    Json::Value body;
};

// Reads a received text (its GBK bytes are what is parsed). out is filled as
// far as the text goes: body and typeReadable from NotMessage on, cmd only
// for a Message.
Reading Read(const QString &text, Received &out);

} // namespace PlayerEnvelope
