#pragma once

#include <QString>

class QWidget;

// How both picture choosers take a picture file from the user: the open-file
// dialog (through MessageAsker, so tests can choose), then the file's size
// and the picture's sides are checked. A picture of 5 MB or more, or with a
// side of 5000 pixels or more, is refused with a reminder box; a file that is
// no picture is refused silently. The dialog's folder is remembered either way.
class PicturePicker
{
public:
    enum { MaxBytes = 5 * 1024 * 1024, MaxSide = 5000 };

    // The accepted picture's path; empty when nothing was chosen or the file
    // was refused. The chooser is shown as soon as a file was chosen.
    static QString Pick(QWidget *chooser);
    // The checks alone: 1 accepted, 0 refused for its size, -1 not a picture.
    static int Check(const QString &path);
};
