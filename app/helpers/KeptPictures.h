#pragma once

#include <QByteArray>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QMovie;
class QObject;

// The program's own pictures, compiled into it (":/..."), as the GUI thread
// shows them. Qt's picture readers share one process-wide lock while they
// look for a picture's handler, and that look reads from the reader's
// device: the GUI thread reads none of its pictures through a file name,
// and reads each one once. A picture's bytes are taken from the resources
// (memory) and kept; each picture is decoded from them once at each size
// asked and kept for the program's life (the program's pictures are few and
// small), so a widget built later takes it without a reader. GUI thread
// only, except IsCompiledIn and ResourceBytes.
class KeptPictures
{
public:
    // Whether the path names a picture compiled into the program (":..." or
    // "qrc:...").
    static bool IsCompiledIn(const QString &path);
    // The bytes of a compiled-in file, from the resources in memory; empty
    // when there is none (or the path is not compiled in). Any thread; not
    // kept.
    static QByteArray ResourceBytes(const QString &path);

    // The file's bytes, taken once and kept.
    static QByteArray Bytes(const QString &path);
    // The picture at its own size; null when it is missing or does not
    // decode (that is kept too).
    static QPixmap Pixmap(const QString &path);
    // The picture fitted into width x height as ThisImageCommon::FitPicture
    // fits it, or its centred square (ThisImageCommon::CentredSquare); null
    // when there is none.
    static QPixmap Fitted(const QString &path, int width, int height, bool enlargeSmall, bool fitInside,
                          bool cropCentre);
    static QPixmap Square(const QString &path, int width, int height);
    // Every picture of the file (an icon file holds one a size).
    static QIcon Icon(const QString &path);
    // A movie (an animation) over the file's kept bytes in a buffer of the
    // movie's own, the format named: its reader never opens a file. A path
    // that is not compiled in gives a movie with nothing to show (logged).
    static QMovie *Movie(const QString &path, QObject *parent);

    // How many pictures were decoded here so far: a picture asked for again
    // is not decoded again.
    static quint64 Decodes();
};
