#pragma once

#include <QString>

class QLabel;
class QObject;
class UtilityLoopDownloader;

// The pictures of the task pages' cards: a server picture is kept in the
// user data folder's "HeadImage/tasks/" under its file name and shown from
// there; cards that name the same picture share that one file.
class TaskPictureLoader
{
public:
    enum { Side = 128 };

    // "HeadImage/tasks/" and "HeadImage/tmp/" of the user data folder.
    static QString Folder();
    static QString TmpFolder();
    // The address with the static host's upload base in front, unless it
    // already holds that base.
    static QString Address(const QString &text);
    // The local file of a picture address (empty when the address names no
    // plain file name).
    static QString LocalFile(const QString &text);
    // The picture at path into the label within Side x Side.
    static void Show(QLabel *label, const QString &path);

    // An empty text greys the label and returns null. A picture already in
    // the task folder is shown at once (null returned). Otherwise the label is
    // greyed and a downloader is started for the address whose finished file
    // reaches receiver's slot (a "(QString)" slot); a card asking for a
    // picture already being fetched joins that download. The downloader
    // releases itself once the picture is there.
    static UtilityLoopDownloader *Load(QLabel *label, const QString &text, QObject *receiver, const char *slot);
};
