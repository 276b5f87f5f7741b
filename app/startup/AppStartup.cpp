#include "app/startup/AppStartup.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/MMSCMibSingleton.h"
#include "platform/SystemFont.h"

#include <QApplication>
#include <QFile>
#include <QTextCodec>

#include <csignal>
#include <cstdlib>

namespace AppStartup {

void ReadLocalTimeZoneOnce()
{
    // The file the C library reads when TZ is unset (its TZDEFAULT).
    setenv("TZ", ":/etc/localtime", 0);
}

void IgnoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void SetApplicationAttributes()
{
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

QStringList BuildArgumentList(int argc, char **argv)
{
    QStringList args;
    // QFile::decodeName is the locale's encoding, the one the system used
    // for the arguments; GBK would misread them.
    for (int i = 0; i < argc; ++i)
        args << QFile::decodeName(argv[i]);
    return args;
}

bool ReadStartupFlags(const QStringList &args)
{
    FileLogger *log = MMSCMibSingleton<FileLogger>::instance();
    log->Log("args:" + args.join(" "), FileLogger::Debug);
    if (args.contains("/autoStart")) {
        log->Log("args has autoStart", FileLogger::Debug);
        return true;
    }
    if (args.contains("/external")) {
        log->Log("args has external,the call from outside", FileLogger::Debug);
        if (args.size() > 3 && args.at(2) == "frandle")
            log->Log("args has frandle,the call from frandle", FileLogger::Debug);
    }
    return false;
}

bool StoreExternalArgs(const QStringList &args)
{
    if (args.size() <= 1 || args.at(1) != "/external")
        return false;
    MMSCMibSingleton<AppPaths>::instance()->SetValue("LastExternalAgrs", args.join("|"));
    return true;
}

bool PrepareTextCodecs()
{
    // Never QTextCodec::setCodecForLocale(GBK): it would also encode every
    // file name, environment value and argument, and a home folder or a
    // download folder with a non-ASCII name would no longer be found.
    if (QTextCodec::codecForName("GBK") && GbkCodec()->name() == "GBK")
        return true;
    LogWarn("AppStartup::PrepareTextCodecs: no GBK codec; 8-bit texts use the locale's encoding");
    return false;
}

void SetUserDataDir()
{
    UserDataDir = DefaultUserDataDir();
    MakePrivateDir(UserDataDir);
}

void SetAppDir()
{
    AppDir = QCoreApplication::applicationDirPath() + "/";
}

void ApplyStyleSheet(QApplication &app)
{
    QString sheet;
    QFile file(":/css/pk_listview.qss");
    if (file.open(QIODevice::ReadOnly))
        sheet = QString::fromUtf8(file.readAll());
    app.setStyleSheet(sheet);
    app.setQuitOnLastWindowClosed(false);
}

QFont ApplicationFont()
{
    QString face;
    if (!SystemFont::Source()->MessageFontFaceName(face))
        face.clear();
    QString family = face.simplified();
    if (family.isEmpty())
        family = QString::fromUtf8("宋体");
    QFont font(family);
    font.setPixelSize(12);
    return font;
}

} // namespace AppStartup
