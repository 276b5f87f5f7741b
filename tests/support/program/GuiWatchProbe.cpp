// The GUI thread watch's test program (tools/gui-watch/GuiThreadWatch.c,
// preloaded): a Qt program that reads a file before its first paint, shows a
// window, and once the window is painted makes the calls the test looks for:
// a file read of its own, a local time (the C library's look at its zone
// file), a listing, and a read on another thread. It prints "armed=<0|1>".
//
//   gui-watch-probe FOLDER   (FOLDER holds before.txt, own.txt, allowed.txt,
//                             thread.txt and the folder listed/; see
//                             tests/tools/GuiThreadWatchTest.cpp)
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>
#include <thread>

namespace {

QByteArray g_kept;

__attribute__((noinline)) void GuiWatchProbeReadsAFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        g_kept += file.readAll();
}

__attribute__((noinline)) void GuiWatchProbeConvertsLocalTime()
{
    g_kept += QDateTime::fromSecsSinceEpoch(1700000000).toString().toUtf8();
}

__attribute__((noinline)) void GuiWatchProbeListsAFolder(const QString &path)
{
    g_kept += QDir(path).entryList().join(',').toUtf8();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    GuiWatchProbeReadsAFile(folder + "/before.txt");
    QWidget window;
    window.resize(120, 80);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 3;
    // A paint handed to the window system now, whatever the platform did
    // before.
    window.repaint();
    auto armed = reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "voq_gui_watch_armed"));
    const int watching = armed && armed();
    std::printf("armed=%d\n", watching);
    std::fflush(stdout);
    GuiWatchProbeReadsAFile(folder + "/own.txt");
    GuiWatchProbeReadsAFile(folder + "/allowed.txt");
    GuiWatchProbeConvertsLocalTime();
    GuiWatchProbeListsAFolder(folder + "/listed");
    std::thread other([&] { GuiWatchProbeReadsAFile(folder + "/thread.txt"); });
    other.join();
    return g_kept.isEmpty() ? 4 : 0;
}
