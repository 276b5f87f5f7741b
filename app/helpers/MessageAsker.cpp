#include "app/helpers/MessageAsker.h"

#include "app/startup/StartupWarmUp.h"

#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageAsker::Answerer &Installed()
{
    static MessageAsker::Answerer answerer;
    return answerer;
}

MessageAsker::FilePicker &InstalledPicker()
{
    static MessageAsker::FilePicker picker;
    return picker;
}

MessageAsker::FilesPicker &InstalledFilesPicker()
{
    static MessageAsker::FilesPicker picker;
    return picker;
}

MessageAsker::FolderPicker &InstalledFolderPicker()
{
    static MessageAsker::FolderPicker picker;
    return picker;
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

} // namespace

MessageAsker::Answerer MessageAsker::SetAnswerer(Answerer answerer)
{
    Answerer previous = std::move(Installed());
    Installed() = std::move(answerer);
    return previous;
}

int MessageAsker::Ask(const MessageQuestion &question, const std::function<int()> &show)
{
    if (RefusedWhileBuilding(question.title))
        return question.escapeButton;
    // A box is a window: the start-up's OpenGL driver is started first.
    StartupWarmUp::BeforeFirstWindow();
    // A copy: the answerer may install another one while it answers.
    const Answerer answerer = Installed();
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
    FilePicker previous = std::move(InstalledPicker());
    InstalledPicker() = std::move(picker);
    return previous;
}

QString MessageAsker::PickOpenFile(QWidget *parent, const QString &caption, const QString &folder,
                                   const QString &filter)
{
    if (RefusedWhileBuilding(caption))
        return QString();
    const FilePicker picker = InstalledPicker();
    if (picker)
        return picker(caption, folder, filter);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}

MessageAsker::FilesPicker MessageAsker::SetFilesPicker(FilesPicker picker)
{
    FilesPicker previous = std::move(InstalledFilesPicker());
    InstalledFilesPicker() = std::move(picker);
    return previous;
}

QStringList MessageAsker::PickOpenFiles(QWidget *parent, const QString &caption, const QString &folder,
                                        const QString &filter)
{
    if (RefusedWhileBuilding(caption))
        return QStringList();
    const FilesPicker picker = InstalledFilesPicker();
    if (picker)
        return picker(caption, folder, filter);
    return QFileDialog::getOpenFileNames(parent, caption, folder, filter);
}

MessageAsker::FolderPicker MessageAsker::SetFolderPicker(FolderPicker picker)
{
    FolderPicker previous = std::move(InstalledFolderPicker());
    InstalledFolderPicker() = std::move(picker);
    return previous;
}

QString MessageAsker::PickFolder(QWidget *parent, const QString &caption, const QString &folder)
{
    if (RefusedWhileBuilding(caption))
        return QString();
    const FolderPicker picker = InstalledFolderPicker();
    if (picker)
        return picker(caption, folder);
    return QFileDialog::getExistingDirectory(parent, caption, folder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}
