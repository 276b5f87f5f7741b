/*
 * Finds the 7-Zip program to start and stores the user's own choice. Path() reads the ini file on
 * each call and keeps no copy here, so a value from SetPath() holds from the next call on.
 */
#include "platform/archives/SevenZipProgram.h"

#include "app/AppPaths.h"
#include "app/ToolConstants.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char kSettingKey[] = "tools/7zip_program";

QString SettingsFile()
{
    return UserDataDir.isEmpty() ? QString() : UserDataDir + QStringLiteral("settings.ini");
}

bool IsExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    // A folder can carry the execute bit too, so isFile() is what rejects it.
    return info.isFile() && info.isExecutable();
}

} // namespace

namespace SevenZipProgram {

QString DefaultPath()
{
    if (!AppDir.isEmpty()) {
        // The shipped folder name ends in a Windows separator; this system uses "/".
        QString shipped = AppDir + QString::fromStdString(EXT_TOOLS_DIR) + QString::fromStdString(SCENE_7Z_EXE_NAME);
        shipped.replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (IsExecutableFile(shipped))
            return shipped;
    }
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    return onPath.isEmpty() ? QStringLiteral("7zz") : onPath;
}

QString Path()
{
    const QString file = SettingsFile();
    if (!file.isEmpty()) {
        // A stored path is returned unchecked, so one that no longer exists does not fall back to
        // the default.
        const QString configured = QSettings(file, QSettings::IniFormat).value(kSettingKey).toString();
        if (!configured.isEmpty())
            return configured;
    }
    return DefaultPath();
}

void SetPath(const QString &path)
{
    const QString file = SettingsFile();
    if (file.isEmpty())
        return;
    QSettings settings(file, QSettings::IniFormat);
    if (path.isEmpty())
        settings.remove(kSettingKey);
    else
        settings.setValue(kSettingKey, path);
    // Writes the file now, so it is on disk before MakePrivateFile() is given its name.
    settings.sync();
    MakePrivateFile(file);
}

} // namespace SevenZipProgram
