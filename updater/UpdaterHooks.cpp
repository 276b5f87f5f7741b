#include "updater/UpdaterHooks.h"

#include "app/FileLogger.h"
#include "platform/ProcessStarter.h"

#include <QMessageBox>

#include <cstdio>
#include <unistd.h>

namespace UpdaterHooks {

void ShowQuestion(const QString &title, const QString &text)
{
    // The text names a program from the command line: shown as written.
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool StartDetached(const QString &program, const QStringList &arguments)
{
    return ProcessStarter::StartDetached(program, arguments);
}

void Quit(int code)
{
    // _exit runs no exit handlers: the log's queued lines are written first.
    FileLogger::EndOfProcess();
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

} // namespace UpdaterHooks
