#include "app/helpers/DesktopOpener.h"

#include "app/FileLogger.h"
#include "app/OffThreadJob.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The program name on the PATH, or a path given as it stands.
QString Executable(const QString &name, const QStringList &path)
{
    if (name.isEmpty())
        return QString();
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo info(name);
        return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
    }
    return path.isEmpty() ? QString() : QStandardPaths::findExecutable(name, path);
}

QString Desktop(const QProcessEnvironment &env)
{
    const QString current = env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).toUpper();
    if (current.contains(QLatin1String("KDE")) || env.contains(QStringLiteral("KDE_FULL_SESSION")))
        return QStringLiteral("KDE");
    if (current.contains(QLatin1String("GNOME")) || env.contains(QStringLiteral("GNOME_DESKTOP_SESSION_ID")))
        return QStringLiteral("GNOME");
    return QString();
}

// The command found by the first opening, kept for the next ones.
struct Found
{
    QMutex lock;
    bool looked = false;
    QStringList command;
};

Found &TheFound()
{
    static Found found;
    return found;
}

QStringList FoundCommand()
{
    Found &found = TheFound();
    QMutexLocker guard(&found.lock);
    if (!found.looked) {
        found.command = DesktopOpener::FindCommand(QProcessEnvironment::systemEnvironment());
        found.looked = true;
    }
    return found.command;
}

// On a worker: the opener started with the address, detached (it outlives
// the program: a browser the person reads in).
bool StartOpener(const QUrl &url)
{
    QStringList arguments = FoundCommand();
    if (arguments.isEmpty()) {
        LogWarn(QStringLiteral("DesktopOpener: no opener of web addresses found (xdg-open, $BROWSER); %1 not opened")
                    .arg(url.host()));
        return false;
    }
    const QString program = arguments.takeFirst();
    arguments << QString::fromLatin1(url.toEncoded());
    if (QProcess::startDetached(program, arguments))
        return true;
    LogWarn(QStringLiteral("DesktopOpener: %1 could not be started; %2 not opened").arg(program, url.host()));
    return false;
}

} // namespace

DesktopOpener::DesktopOpener(QObject *parent) : QObject(parent) {}

void DesktopOpener::InstallForWebAddresses()
{
    static bool installed = false;
    QCoreApplication *app = QCoreApplication::instance();
    if (installed || !app)
        return;
    installed = true;
    auto *opener = new DesktopOpener(app);
    QDesktopServices::setUrlHandler(QStringLiteral("http"), opener, "Open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), opener, "Open");
}

QStringList DesktopOpener::FindCommand(const QProcessEnvironment &env)
{
    const QStringList path = env.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // The desktop's own opener first, then the browser the environment
    // names, then the desktop's older openers and the known browsers.
    QString found = Executable(QStringLiteral("xdg-open"), path);
    if (!found.isEmpty())
        return {found};
    for (const char *variable : {"DEFAULT_BROWSER", "BROWSER"}) {
        const QString named = env.value(QString::fromLatin1(variable));
        if (named.isEmpty())
            continue;
        found = Executable(named, path);
        if (!found.isEmpty())
            return {found};
    }
    const QString desktop = Desktop(env);
    if (desktop == QLatin1String("KDE") && !(found = Executable(QStringLiteral("kfmclient"), path)).isEmpty())
        return {found, QStringLiteral("exec")};
    if (desktop == QLatin1String("GNOME") && !(found = Executable(QStringLiteral("gnome-open"), path)).isEmpty())
        return {found};
    for (const char *browser : {"google-chrome", "firefox", "mozilla", "opera"}) {
        found = Executable(QString::fromLatin1(browser), path);
        if (!found.isEmpty())
            return {found};
    }
    return {};
}

bool DesktopOpener::Open(const QUrl &url)
{
    // An opening the person asked for: ahead of the background's jobs.
    OffThreadJob::RunFirst(
        this, [url] { return StartOpener(url); }, [](bool) {});
    return true;
}
