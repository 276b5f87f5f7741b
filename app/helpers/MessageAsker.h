#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// One question put to the user in a modal box: the box's look, its texts and
// the buttons it offers, in the box's order.
struct MessageQuestion
{
    enum Icon { Information, Warning, Question };

    Icon icon = Warning;
    QString title;
    QString text;
    QStringList buttons;
    int defaultButton = 0;
    // The answer when the user closes the box without a button; -1 = none.
    int escapeButton = -1;
};

// Where every modal box of the program gets its answer. Without an answerer the
// box is shown and the user answers it; an installed answerer answers in the
// user's place and no box appears (tests answer the boxes this way). The
// answer is the index of the chosen button in MessageQuestion::buttons, or -1
// when the box was closed without one. GUI thread only. Nothing is asked
// while a process-wide object is being built (SingletonConstruction): the
// question gets its escape answer (a dialog, nothing chosen) and is logged.
class MessageAsker
{
public:
    using Answerer = std::function<int(const MessageQuestion &)>;

    // Installs an answerer (an empty one restores the user's boxes) and
    // returns the one it replaces.
    static Answerer SetAnswerer(Answerer answerer);

    // Asks through the answerer when one is installed; otherwise `show` runs
    // the program's own box modally and returns its answer.
    static int Ask(const MessageQuestion &question, const std::function<int()> &show);
    // Asks with the desktop's message box, without parent.
    static int Ask(const MessageQuestion &question);
    // Asks without a nested event loop: open(reply) shows the program's own
    // box and returns at once (QDialog::open), and the box calls reply with
    // its answer when it closes; an installed answerer answers in its place,
    // and the refusals of Ask (an object being built, the program's end)
    // give the escape answer. answered(answer) runs once, on context's
    // thread from its event loop, after this call has returned, and not at
    // all when context is gone by then. A box still open at the program's
    // end is closed with the escape answer (EndQuestions).
    using Reply = std::function<void(int answer)>;
    static void AskLater(const MessageQuestion &question, QObject *context, const std::function<void(Reply)> &open,
                         std::function<void(int answer)> answered);
    // A warning with the one button "确定".
    static void Warn(const QString &title, const QString &text);

    // The program ends (a signal, also while start-up waits in a box's own
    // loop): every modal box and dialog open now is closed, and its question
    // gets the answer of a box closed without a button (escapeButton, the
    // safe one: "否", "取消"), as does every question asked from now on,
    // without a box. A file or folder dialog chooses nothing.
    static void EndQuestions();
    // Whether EndQuestions ran.
    static bool QuestionsEnded();

    // The open-file dialog goes the same way: an installed picker chooses in
    // the user's place (arguments: caption, start folder, filter; the result
    // is the chosen path or empty), otherwise the desktop's dialog runs. Every
    // file and folder dialog of the program opens here: the desktop's keeps
    // no state of its own on disk (the program keeps the folder it needs).
    using FilePicker = std::function<QString(const QString &, const QString &, const QString &)>;
    static FilePicker SetFilePicker(FilePicker picker);
    static QString PickOpenFile(QWidget *parent, const QString &caption, const QString &folder,
                                const QString &filter);

    // The multi-selection open-file dialog, replaceable the same way (the
    // chosen paths, empty when cancelled); the desktop's lists the files in
    // detail or by name only.
    enum FileListing { DetailListing, NameListing };
    using FilesPicker = std::function<QStringList(const QString &, const QString &, const QString &)>;
    static FilesPicker SetFilesPicker(FilesPicker picker);
    static QStringList PickOpenFiles(QWidget *parent, const QString &caption, const QString &folder,
                                     const QString &filter, FileListing listing = DetailListing);

    // The folder dialog (folders only, symbolic links not resolved),
    // replaceable the same way (arguments: caption, start folder; the chosen
    // folder or empty).
    using FolderPicker = std::function<QString(const QString &, const QString &)>;
    static FolderPicker SetFolderPicker(FolderPicker picker);
    static QString PickFolder(QWidget *parent, const QString &caption, const QString &folder);
};
