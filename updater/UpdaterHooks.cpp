#include "updater/UpdaterHooks.h"

#include "platform/ProcessStarter.h"

#include <QMessageBox>

#include <cstdio>
#include <unistd.h>

namespace UpdaterHooks {

void ShowQuestion(const QString &title, const QString &text)
{
    QMessageBox::question(nullptr, title, text, QMessageBox::Ok);
}

bool StartDetached(const QString &program, const QStringList &arguments)
{
    return ProcessStarter::StartDetached(program, arguments);
}

void Quit(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

} // namespace UpdaterHooks
