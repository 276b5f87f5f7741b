#include "legacy/plugins/PluginInstaller3dsmax.h"

#include "app/FileLogger.h"
#include "app/ToolConstants.h"
#include "data/transfers/TransferPaths.h"
#include "legacy/plugins/PluginInstallEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The file system takes "/" on every platform; the installation variables'
// values end with a separator.
const char kStartupSubfolder[] = "scripts/Startup";

QString PluginName()
{
    return QString::fromStdString(MAX_INIT_SCRIPT);
}

} // namespace

PluginInstaller3dsmax::PluginInstaller3dsmax(QObject *parent)
    : QObject(parent), m_parent(parent)
{
}

QStringList PluginInstaller3dsmax::GetStartupFolders()
{
    QStringList folders;
    FindStartupFoldersFromEnvironment(folders);
    if (folders.isEmpty())
        FindStartupFoldersFromIni(folders);
    return folders;
}

void PluginInstaller3dsmax::FindStartupFoldersFromEnvironment(QStringList &folders)
{
    const QStringList entries = PluginInstallEnvironment::Current()->SystemEnvironment();
    for (const QString &entry : entries) {
        if (!entry.contains(QStringLiteral("ADSK_3DSMAX_"), Qt::CaseInsensitive) || !entry.contains(QLatin1Char('=')))
            continue;
        const QStringList parts = entry.split(QLatin1Char('='));
        if (parts.size() < 2 || parts.at(0).contains(QStringLiteral("SDK"), Qt::CaseInsensitive))
            continue;
        folders << parts.at(1) + QLatin1String(kStartupSubfolder);
    }
}

void PluginInstaller3dsmax::FindStartupFoldersFromIni(QStringList &folders)
{
    const QString base = PluginInstallEnvironment::Current()->DataLocation() + QString::fromStdString(MAX_SETTINGS_SUBPATH);
    if (!QFileInfo(base).isDir()) {
        m_errorText = QStringLiteral("3dsmax 未安装");
        return;
    }
    QStringList inis;
    QDirIterator walk(base, {QStringLiteral("*.ini")}, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (QFileInfo(path).absoluteFilePath().contains(QStringLiteral("3dsmax.ini"), Qt::CaseInsensitive))
            inis << path;
    }
    for (const QString &ini : qAsConst(inis)) {
        QFile file(ini);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QTextStream in(&file);
        in.setCodec("UTF-8");
        while (!in.atEnd()) {
            const QString line = in.readLine();
            if (!line.contains(QStringLiteral("Startup Scripts"), Qt::CaseInsensitive)
                || line.contains(QStringLiteral("Additional Startup Scripts"), Qt::CaseInsensitive))
                continue;
            const QStringList parts = line.split(QLatin1Char('='));
            if (parts.size() == 2 && !folders.contains(parts.at(1)) && QFileInfo::exists(parts.at(1)))
                folders << parts.at(1);
            break;
        }
    }
}

bool PluginInstaller3dsmax::ReplaceWithCopy(const QString &source, const QString &target)
{
    const QString partial = QFileInfo(target).absolutePath() + QStringLiteral("/.") + QFileInfo(target).fileName()
                            + QStringLiteral(".part");
    QFile::remove(partial);
    if (!QFile::copy(source, partial))
        return false;
    if (TransferPaths::MoveReplacing(partial, target))
        return true;
    QFile::remove(partial);
    return false;
}

bool PluginInstaller3dsmax::Install(const QString &pluginPath)
{
    const QStringList folders = GetStartupFolders();
    if (folders.isEmpty())
        return false;
    bool allCurrent = true;
    for (const QString &folder : folders) {
        const QString target = folder + QLatin1Char('/') + PluginName();
        const QFileInfo targetInfo(target);
        const bool needed =
            !targetInfo.exists() || QFileInfo(pluginPath).lastModified() > targetInfo.lastModified();
        LogWarn(QStringLiteral("_plugin_path=%1,_f_path=%2").arg(pluginPath, target));
        if (!needed)
            continue;
        // The old copy stays in place until the new one is whole.
        if (!ReplaceWithCopy(pluginPath, target)) {
            LogWarn(QStringLiteral("copy error:_plugin_path=%1,_f_path=%2").arg(pluginPath, target));
            allCurrent = false;
        }
    }
    return allCurrent;
}

bool PluginInstaller3dsmax::Uninstall()
{
    const QStringList folders = GetStartupFolders();
    if (folders.isEmpty())
        return false;
    bool allGone = true;
    for (const QString &folder : folders) {
        const QString target = folder + QLatin1Char('/') + PluginName();
        QFile::remove(target);
        if (QFileInfo::exists(target))
            allGone = false;
    }
    return allGone;
}

QString PluginInstaller3dsmax::ReadPluginVersion(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return QString();
    QTextStream in(&file);
    in.setCodec("UTF-8");
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (!line.contains(QStringLiteral("-version:"), Qt::CaseInsensitive))
            continue;
        const QStringList parts = line.split(QLatin1Char(':'));
        return parts.size() == 2 ? parts.at(1) : QString();
    }
    return QString();
}
