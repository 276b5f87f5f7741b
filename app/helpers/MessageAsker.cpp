#include "app/helpers/MessageAsker.h"

#include "app/startup/StartupWarmUp.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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

// A file or folder dialog: nothing while a process-wide object is being built,
// the installed picker's choice when there is one, else the desktop's dialog.
template <class Picker, class Desktop, class... Arguments>
auto Pick(const QString &caption, const Desktop &desktop, const Arguments &...arguments) -> decltype(desktop())
{
    if (RefusedWhileBuilding(caption))
        return {};
    // A copy: the picker may install another one while it chooses.
    const Picker picker = Installed<Picker>();
    if (picker)
        return picker(caption, arguments...);
    return desktop();
}

} // namespace

MessageAsker::Answerer MessageAsker::SetAnswerer(Answerer answerer)
{
    return Install(std::move(answerer));
}

int MessageAsker::Ask(const MessageQuestion &question, const std::function<int()> &show)
{
    if (RefusedWhileBuilding(question.title))
        return question.escapeButton;
    // A box is a window: the start-up's OpenGL driver is started first.
    StartupWarmUp::BeforeFirstWindow();
    // A copy: the answerer may install another one while it answers.
    const Answerer answerer = Installed<Answerer>();
    if (answerer)
        return answerer(question);
    return show ? show() : question.escapeButton;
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
                                        const QString &filter)
{
    return Pick<FilesPicker>(
        caption, [&] { return QFileDialog::getOpenFileNames(parent, caption, folder, filter); }, folder, filter);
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
