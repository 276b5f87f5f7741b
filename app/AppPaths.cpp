#include "app/AppPaths.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

QString AppDir;
QString UserDataDir;

QString DefaultUserDataDir()
{
    return QDir::homePath() + "/VOQVR_Data" + "/";
}

bool MakePrivateDir(const QString &path)
{
    QDir dir(path);
    if (dir.exists())
        return true;
    if (!QDir().mkdir(path))
        return false;
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return true;
}

void MakePrivateFile(const QString &path)
{
    if (QFile::exists(path))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

namespace {

// Without a Qt application object (tests of plain helpers) the program folder
// is the working folder.
QString ApplicationFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

// QSettings writes through a temporary file and renames it, which would give
// the file the default mode; restrict it after every write.
void SyncPrivate(QSettings &settings)
{
    settings.sync();
    MakePrivateFile(settings.fileName());
}

} // namespace

QString ProgramDir()
{
    return AppDir.isEmpty() ? ApplicationFolder() + "/" : AppDir;
}

AppPaths::AppPaths() : AppPaths(ApplicationFolder()) {}

AppPaths::AppPaths(const QString &appFolder)
{
    appDir = appFolder + "/";
    userDataDir = DefaultUserDataDir();
    MakePrivateDir(userDataDir);

    // The Windows version question has one answer on this platform: every
    // supported system is newer than the oldest one the program knew.
    isVistaOrLater = true;

    settings = std::make_unique<QSettings>(userDataDir + "settings.ini", QSettings::IniFormat);
    lastDialogDir = settings->value("paths/dialog_default").toString();
    if (lastDialogDir.isEmpty())
        lastDialogDir = QDir::homePath();

    const QString modeFile = appDir + "mode_config.ini";
    if (QFile::exists(modeFile)) {
        QSettings mode(modeFile, QSettings::IniFormat);
        if (mode.value("RUN_MODE").toString() == "Dev") {
            isDevMode = true;
            ue4ProcessName = mode.value("UE4_PROCESS_NAME").toString();
        }
    }

    const QString tmpFile = userDataDir + "tmp.ini";
    isFirstRun = !QFile::exists(tmpFile);
    tmpSettings = std::make_unique<QSettings>(tmpFile, QSettings::IniFormat);
    tmpSettings->setValue("last_open_time",
                          QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss"));
    SyncPrivate(*tmpSettings);
}

AppPaths::~AppPaths() = default;

void AppPaths::SetLastDialogDir(const QString &filePath)
{
    // A path with a drive letter ("D:/work/a/b.png") counts as absolute, as it
    // does for the paths other copies of the program stored.
    const QFileInfo info(filePath);
    const bool drivePath = filePath.size() > 2 && filePath.at(0).isLetter() && filePath.at(1) == ':';
    lastDialogDir = drivePath ? info.path() : info.absolutePath();
    if (!settings)
        return;
    settings->setValue("paths/dialog_default", lastDialogDir);
    SyncPrivate(*settings);
}

void AppPaths::SetValue(const QString &key, const QString &value)
{
    if (!tmpSettings)
        return;
    tmpSettings->setValue(key, value);
    SyncPrivate(*tmpSettings);
}

void AppPaths::GetValue(const QString &key, QString &value) const
{
    if (!tmpSettings)
        return;
    value = tmpSettings->value(key).toString();
}
