#include "app/helpers/MessageAsker.h"

#include "app/startup/StartupWarmUp.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include <memory>

namespace {

// The one installed answerer or picker of each kind (none: the user answers).
template <class Replacement>
Replacement &Installed()
{
    static Replacement installed;
    return installed;
}

// Installs next in the place of its kind and returns the one it replaces.
template <class Replacement>
Replacement Install(Replacement next)
{
    Replacement previous = std::move(Installed<Replacement>());
    Installed<Replacement>() = std::move(next);
    return previous;
}

QMessageBox::Icon BoxIcon(MessageQuestion::Icon icon)
{
    switch (icon) {
    case MessageQuestion::Information: return QMessageBox::Information;
    case MessageQuestion::Question: return QMessageBox::Question;
    case MessageQuestion::Warning: break;
    }
    return QMessageBox::Warning;
}

int ShowDesktopBox(const MessageQuestion &question)
{
    QMessageBox box(BoxIcon(question.icon), question.title, question.text);
    box.setTextFormat(Qt::PlainText);  // texts may carry a server's reply or a file name
    QList<QPushButton *> buttons;
    for (const QString &text : question.buttons)
        buttons << box.addButton(text, QMessageBox::ActionRole);  // one role keeps the given order
    if (question.defaultButton >= 0 && question.defaultButton < buttons.size())
        box.setDefaultButton(buttons[question.defaultButton]);
    if (question.escapeButton >= 0 && question.escapeButton < buttons.size())
        box.setEscapeButton(buttons[question.escapeButton]);
    box.exec();
    const int chosen = buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton()));
    return chosen >= 0 ? chosen : question.escapeButton;
}

bool &Ended()
{
    static bool ended = false;
    return ended;
}

// A question after the program's end began is not put: its answer is that of
// a box closed without a button. True when it is not.
bool RefusedAtTheEnd(const QString &what)
{
    if (!Ended())
        return false;
    LogInfo("MessageAsker: \"" + what + "\" was not shown: the program ends");
    return true;
}

// A box or dialog waits in a nested event loop, and what that loop runs may
// ask for the process-wide object this thread is building, whose creation
// mutex it holds: it would wait on itself for ever. Such a question is not
// put; it gets its escape answer, and the log says so.
bool RefusedWhileBuilding(const QString &what)
{
    if (SingletonConstruction::Depth() == 0)
        return false;
    LogWarn("MessageAsker: \"" + what + "\" was not shown: a process-wide object is being built");
    return true;
}

// Qt's file dialog keeps its own state (its folder, history, columns) in the
// user's QtProject.conf: read when a dialog opens, and written, with a lock
// file and syncs, on the GUI thread when it closes. The program keeps the
// folder it needs itself (AppPaths' last dialog folder), so that state is
// pointed where it is neither read nor written: below /dev/null, which is
// never a folder. The program reads and writes its own settings files by
// their paths, which this does not touch.
void KeepNoDialogState()
{
    static const bool pointed = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/dev/null"));
        return true;
    }();
    Q_UNUSED(pointed);
}

// A file or folder dialog: nothing while a process-wide object is being built,
// the installed picker's choice when there is one, else the desktop's dialog.
template <class Picker, class Desktop, class... Arguments>
auto Pick(const QString &caption, const Desktop &desktop, const Arguments &...arguments) -> decltype(desktop())
{
    if (RefusedWhileBuilding(caption) || RefusedAtTheEnd(caption))
        return {};
    // A copy: the picker may install another one while it chooses.
    const Picker picker = Installed<Picker>();
    if (!picker)
        KeepNoDialogState();
    auto chosen = picker ? picker(caption, arguments...) : desktop();
    // Closed by the program's end: nothing was chosen.
    if (Ended())
        return {};
    return chosen;
}

} // namespace

MessageAsker::Answerer MessageAsker::SetAnswerer(Answerer answerer)
{
    return Install(std::move(answerer));
}

int MessageAsker::Ask(const MessageQuestion &question, const std::function<int()> &show)
{
    if (RefusedWhileBuilding(question.title) || RefusedAtTheEnd(question.title))
        return question.escapeButton;
    // A box is a window: the start-up's OpenGL driver is started first.
    StartupWarmUp::BeforeFirstWindow();
    // A copy: the answerer may install another one while it answers.
    const Answerer answerer = Installed<Answerer>();
    const int answer = answerer ? answerer(question) : show ? show() : question.escapeButton;
    if (!Ended())
        return answer;
    LogInfo("MessageAsker: \"" + question.title + "\" was closed by the program's end: "
            + (question.escapeButton >= 0 ? "answered \"" + question.buttons.value(question.escapeButton) + "\""
                                          : QStringLiteral("no answer")));
    return question.escapeButton;
}

void MessageAsker::AskLater(const MessageQuestion &question, QObject *context, const std::function<void(Reply)> &open,
                            std::function<void(int)> answered)
{
    // The answer is taken once, from context's event loop while it lives.
    const QPointer<QObject> guard(context);
    auto taken = std::make_shared<bool>(false);
    auto then = std::make_shared<std::function<void(int)>>(std::move(answered));
    const QString title = question.title;
    const QStringList buttons = question.buttons;
    const int escape = question.escapeButton;
    const Reply reply = [guard, taken, then, title, buttons, escape](int answer) {
        if (*taken || !guard)
            return;
        *taken = true;
        if (Ended() && answer != escape) {
            LogInfo("MessageAsker: \"" + title + "\" was closed by the program's end: "
                    + (escape >= 0 ? "answered \"" + buttons.value(escape) + "\"" : QStringLiteral("no answer")));
            answer = escape;
        }
        QMetaObject::invokeMethod(
            guard.data(), [then, answer] { (*then)(answer); }, Qt::QueuedConnection);
    };
    if (RefusedWhileBuilding(question.title) || RefusedAtTheEnd(question.title)) {
        reply(escape);
        return;
    }
    StartupWarmUp::BeforeFirstWindow();
    const Answerer answerer = Installed<Answerer>();
    if (answerer)
        reply(answerer(question));
    else if (open)
        open(reply);
    else
        reply(escape);
}

int MessageAsker::Ask(const MessageQuestion &question)
{
    return Ask(question, [&question] { return ShowDesktopBox(question); });
}

void MessageAsker::Warn(const QString &title, const QString &text)
{
    MessageQuestion question;
    question.icon = MessageQuestion::Warning;
    question.title = title;
    question.text = text;
    question.buttons << QString::fromUtf8("确定");
    question.escapeButton = 0;
    Ask(question);
}

void MessageAsker::EndQuestions()
{
    Ended() = true;
    // Each closed box's loop returns once the loops opened inside it have.
    QList<QPointer<QDialog>> open;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        if (dialog && dialog->isVisible() && dialog->isModal())
            open << dialog;
    }
    for (const QPointer<QDialog> &dialog : open) {
        if (dialog)
            dialog->reject();
    }
}

bool MessageAsker::QuestionsEnded()
{
    return Ended();
}

MessageAsker::FilePicker MessageAsker::SetFilePicker(FilePicker picker)
{
    return Install(std::move(picker));
}

QString MessageAsker::PickOpenFile(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter)
{
    return Pick<FilePicker>(
        caption, [&] { return QFileDialog::getOpenFileName(parent, caption, folder, filter); }, folder, filter);
}

MessageAsker::FilesPicker MessageAsker::SetFilesPicker(FilesPicker picker)
{
    return Install(std::move(picker));
}

QStringList MessageAsker::PickOpenFiles(QWidget *parent, const QString &caption, const QString &folder,
                                        const QString &filter, FileListing listing)
{
    return Pick<FilesPicker>(caption, [&] {
        QFileDialog dialog(parent, caption, folder, filter);
        dialog.setFileMode(QFileDialog::ExistingFiles);
        dialog.setViewMode(listing == NameListing ? QFileDialog::List : QFileDialog::Detail);
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    }, folder, filter);
}

MessageAsker::FolderPicker MessageAsker::SetFolderPicker(FolderPicker picker)
{
    return Install(std::move(picker));
}

QString MessageAsker::PickFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    return Pick<FolderPicker>(caption, [&] {
        return QFileDialog::getExistingDirectory(parent, caption, folder,
                                                 QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    }, folder);
}
