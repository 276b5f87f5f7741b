#pragma once

// Cooked-asset stand-ins for the UE4 upload tests: a head with the names an
// asset refers to under /Game/ between the markers the reference search looks
// for, optionally the Texture2D class mark.
#include <QByteArray>
#include <QStringList>
#include <QTextCodec>

namespace ue4test {

enum Texture { NoTexture, TextureForm1, TextureForm2 };

struct AssetHead
{
    QStringList names;            // each below /Game, e.g. "/Textures/T_Wood_D"
    Texture texture = NoTexture;
    int padBefore = 16;           // bytes before the first marker
    bool endMarker = true;
    bool endFirst = false;        // the end marker before the names
};

inline QByteArray Asset(const AssetHead &head)
{
    const QByteArray end("\x00\x14\x00\x00\x00/", 6);
    QByteArray bytes(head.padBefore, 'H');
    if (head.texture == TextureForm1)
        bytes += QByteArray("Texture2D\x00\x01\x00\x00\x00\x00", 15);
    else if (head.texture == TextureForm2)
        bytes += QByteArray("Texture2D\x00\x1b\x00\x00\x00", 14);
    if (head.endFirst)
        bytes += end + "pad";
    for (const QString &name : head.names) {
        bytes += QByteArray(3, '\0') + "/Game" + QTextCodec::codecForName("GBK")->fromUnicode(name);
        bytes += QByteArray(1, '\0') + "pad";
    }
    if (head.endMarker && !head.endFirst)
        bytes += end;
    bytes += "tail of the asset";
    return bytes;
}

} // namespace ue4test
