#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// A picture file a person chooses, checked before it is decoded: a file may
// be a few hundred kilobytes and still hold a picture of 200 megapixels,
// which decoded whole would hold the window for seconds and take gigabytes.
// Check looks, in this order, at the file's size in bytes, at the picture's
// width and height as its header gives them (a file whose header names none
// is no picture), and only then decodes it, scaled while it is read to the
// size it is shown at; one that does not decode is no picture either. The
// decoding belongs on a worker thread (CheckOffThread): the window never
// waits for it.
//
// Both picture choosers take their file through Pick: the open-file dialog
// (through MessageAsker, so tests can choose), the remembered folder, the
// check off the GUI thread, and a reminder box for a refused picture.
class PicturePicker
{
public:
    enum { MaxBytes = 5 * 1024 * 1024, MaxSide = 5000 };
    enum Verdict { NotAPicture = -1, TooLarge = 0, Accepted = 1 };

    // The largest file and the longest side that are accepted.
    struct Limits
    {
        Limits(qint64 maxBytes = MaxBytes - 1, int maxSide = MaxSide - 1) : bytes(maxBytes), side(maxSide) {}
        qint64 bytes;
        int side;
    };

    // How a picture that passed is decoded (ThisImageCommon::ReadPicture):
    // at the size it is shown in box as mode says, never enlarged, or whole
    // without a box.
    struct Reading
    {
        Reading(const QSize &into = QSize(), Qt::AspectRatioMode aspect = Qt::KeepAspectRatio)
            : box(into), mode(aspect)
        {
        }
        QSize box;
        Qt::AspectRatioMode mode;
    };

    struct Checked
    {
        Verdict verdict = NotAPicture;
        QString path;
        qint64 bytes = 0;
        // The picture's own width and height, from its header.
        QSize size;
        // The decoded picture as Reading asked (accepted pictures only).
        QImage picture;
        // What refused it, for the log.
        QString why;

        bool accepted() const { return verdict == Accepted; }
        // Refused for its bytes rather than for its sides.
        bool tooManyBytes(const Limits &limits) const { return verdict == TooLarge && bytes > limits.bytes; }
    };

    // The texts of the box that tells a person why a picture was refused.
    struct Texts
    {
        QString title;
        QString tooManyBytes;
        QString tooManyPixels;
        QString notAPicture;
    };
    // The choosers' own: "提醒", the size reminder, and a word for a file that
    // is no picture.
    static Texts ChooserTexts();

    // The checks and the decoding, blocking: call it off the GUI thread.
    static Checked Check(const QString &path, const Reading &reading = Reading(), const Limits &limits = Limits());
    // Check on a worker thread; done gets the result on context's thread
    // (never when context is gone by then).
    static void CheckOffThread(QObject *context, const QString &path, const Reading &reading, const Limits &limits,
                               std::function<void(const Checked &)> done);

    // A refused picture is logged and told in a box with the texts; true for
    // an accepted one, which is told nothing.
    static bool Settle(const Checked &checked, const Texts &texts, const Limits &limits = Limits());

    // The open-file dialog with the chooser as parent; once a file is chosen
    // the chooser is shown, the folder remembered, and the file checked off
    // the GUI thread with the choosers' limits. done gets the result
    // after a refused one was told (ChooserTexts); nothing when no file was
    // chosen.
    static void Pick(QWidget *chooser, const Reading &reading, std::function<void(const Checked &)> done);
};
