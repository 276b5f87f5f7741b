// Preloaded into a Qt widget program by the roads (LD_PRELOAD, with
// VOQ_LAYOUT_PROBE naming a folder), so the layout check looks at the pages
// of VOQVR itself, which never links it. While the program runs, a file "ask"
// in that folder (its text names the page) is answered once: the check looks
// at every shown window and writes "answer", one "layout: ..." line a
// finding and then "layout: <n> findings <the page>", renamed into place
// whole. Without the variable it does nothing.
#include "tools/layout-check/LayoutCheck.h"

#include <QApplication>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Constant-initialised: the constructor below runs before the dynamic
// initialisers of this file, which would empty a string it had set.
char g_folder[4096];

// The folder is read before main, and the variables the program's own
// children would inherit lose the probe: a player or a packer the program
// starts is not probed (nor loads the probe's libraries).
__attribute__((constructor)) void TakeProbeFolder()
{
    if (const char *folder = std::getenv("VOQ_LAYOUT_PROBE"))
        std::strncpy(g_folder, folder, sizeof g_folder - 1);
    unsetenv("VOQ_LAYOUT_PROBE");
    const char *preload = std::getenv("LD_PRELOAD");
    if (!preload)
        return;
    std::string kept;
    const std::string list = preload;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find_first_of(" :", start);
        if (end == std::string::npos)
            end = list.size();
        const std::string entry = list.substr(start, end - start);
        if (!entry.empty() && entry.find("libvoq-layout-probe") == std::string::npos)
            kept += (kept.empty() ? "" : " ") + entry;
        start = end + 1;
    }
    if (kept.empty())
        unsetenv("LD_PRELOAD");
    else
        setenv("LD_PRELOAD", kept.c_str(), 1);
}

void Answer(const QString &folder)
{
    QFile ask(folder + QStringLiteral("/ask"));
    if (!ask.exists() || !ask.open(QIODevice::ReadOnly))
        return;
    const QString page = QString::fromUtf8(ask.readAll()).trimmed();
    ask.close();
    ask.remove();
    QStringList findings;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            findings += LayoutCheck::Check(window, LayoutCheck::PageAllowances());
    }
    QSaveFile answer(folder + QStringLiteral("/answer"));
    if (!answer.open(QIODevice::WriteOnly))
        return;
    for (const QString &finding : findings)
        answer.write(QStringLiteral("layout: %1\n").arg(finding).toUtf8());
    answer.write(QStringLiteral("layout: %1 findings %2\n").arg(findings.size()).arg(page).toUtf8());
    answer.commit();
}

void StartProbe()
{
    if (!g_folder[0])
        return;
    const QString folder = QString::fromLocal8Bit(g_folder);
    // Once the program's event loop runs: the look is asked for from outside,
    // a file test every 100 ms on the GUI thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [folder] {
            if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
                return;
            auto *timer = new QTimer(QCoreApplication::instance());
            QObject::connect(timer, &QTimer::timeout, [folder] { Answer(folder); });
            timer->start(100);
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)
