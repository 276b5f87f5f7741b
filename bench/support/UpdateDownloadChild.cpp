// The update package benchmark's own side, started as a whole process for
// each run and linked as the updater program is: the updater's start (the
// application object, its resources, its log to the file alone, its own
// formats), then the package downloaded and checked as its update phase
// starts it (SN_Updata::BeginDownload: the downloader with the phase's
// inactivity limit and its progress followed), to the downloader's result.
// The phase's next step (replacing the program's files) is not taken.
// Prints "ok <idle kB> <peak kB>" when the package came whole with its MD5.
//
//   bench_update_download_child <url> <md5> <home>

#include "app/startup/AppStartup.h"
#include "bench/BenchChild.h"
#include "formats/FormatsEntry.h"
#include "platform/Formats.h"
#include "updater/DownUrlFile.h"
#include "updater/UpdaterConsole.h"

#include <QApplication>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

void VoqInitResources();

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    qputenv("HOME", argv[3]);
    // As the updater's main starts.
    AppStartup::IgnoreBrokenPipes();
    QApplication app(argc, argv);
    VoqInitResources();
    UpdaterLogToFileOnly();
    Formats::Provide(voq_formats_face());
    // Standard output carries the result line; the updater's own lines go elsewhere.
    std::FILE *saved = fdopen(dup(STDOUT_FILENO), "w");
    if (!saved || !std::freopen("/dev/null", "w", stdout))
        return 1;
    const long idleKb = bench::StatusKb("VmRSS:");
    // As SN_Updata::BeginDownload wires it.
    DownUrlFile downloader;
    int code = 0;
    qint64 lastProgress = -1;
    QObject::connect(&downloader, &DownUrlFile::send_message, [&code](int c) { code = c; });
    QObject::connect(&downloader, &DownUrlFile::send_updateDataReadProgress,
                     [&lastProgress](qint64 received, qint64) { lastProgress = received; });
    downloader.SetExpectedMd5(QString::fromLatin1(argv[2]));
    downloader.start(QString::fromLocal8Bit(argv[1]));
    while (code == 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (code != 1) {
        std::fprintf(saved, "failed %d\n", code);
        return 1;
    }
    std::fprintf(saved, "ok %ld %ld\n", idleKb, bench::StatusKb("VmHWM:"));
    std::fclose(saved);
    return 0;
}
