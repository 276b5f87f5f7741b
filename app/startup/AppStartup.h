#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QApplication;

// The core steps of start-up that main runs in order, kept here so each can be
// tested on its own. main owns the order.
namespace AppStartup {

// The local time zone is read once: while TZ is unset the C library looks
// at /etc/localtime again (a stat) at every local-time conversion, to see
// whether the zone changed, and Qt converts at every date it shows or
// compares (a picture's cache key, a log line, a card's date): hundreds of
// file calls on the GUI thread. TZ=":/etc/localtime" names the same file,
// which the C library then reads once, so every local time stays as it was
// (and Qt takes that value for the system's own zone). A TZ the user set,
// even empty, is kept. Called first, before any thread starts (setenv beside
// a thread that reads the environment is not safe).
void ReadLocalTimeZoneOnce();

// A write to a pipe or socket whose reader has gone fails with an error
// instead of ending the program: a console that was closed, or a tool that
// read the program's output and quit, must not take the program down with
// no log line and no crash report (SIGPIPE's default action). Called first.
void IgnoreBrokenPipes();

// The application's attributes, set before the application object is made.
// Qt's cache of OpenGL shader programs on disk is off: Qt writes and syncs it
// on the GUI thread at the first paint of what draws with OpenGL (the web
// engine's views), and on a slow disk the window would wait for it.
void SetApplicationAttributes();

// Every entry of the argument vector, the program path included, decoded as
// the system hands arguments over (the locale's encoding, UTF-8 on Debian).
QStringList BuildArgumentList(int argc, char **argv);

// Writes the debug lines about "/autoStart", "/external" and "frandle" and
// returns whether "/autoStart" (exact, any position) is among the arguments.
bool ReadStartupFlags(const QStringList &args);

// With "/external" as entry 1, stores the whole list joined with "|" under
// "LastExternalAgrs" in tmp.ini (the first use of AppPaths). True when stored.
bool StoreExternalArgs(const QStringList &args);

// The program's 8-bit texts (logs, the console, 8-bit record fields,
// datagrams between two copies, the notes file "v") are GBK, converted
// explicitly through GbkCodec(). The locale codec stays the system's: Qt turns
// file names, the environment and arguments into bytes with it, and those are
// UTF-8 here. Makes the GBK codec ready; false (logged) when the system has
// none, the 8-bit texts then falling back to the locale's encoding.
bool PrepareTextCodecs();

// UserDataDir = Home + "/VOQVR_Data/", the folder created readable by the user alone.
void SetUserDataDir();

// AppDir = the application's folder + "/".
void SetAppDir();

// The application style sheet from ":/css/pk_listview.qss" (empty when the
// resource is missing); closing the last window no longer quits.
void ApplyStyleSheet(QApplication &app);

// Family of the system message font, simplified; "宋体" when the query fails
// or gives an empty name. Pixel size 12.
QFont ApplicationFont();

} // namespace AppStartup
