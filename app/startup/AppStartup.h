#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QApplication;

// The core steps of start-up that main runs in order, kept here so each can be
// tested on its own. main owns the order.
namespace AppStartup {

// Every entry of the argument vector, the program path included, decoded as GBK.
QStringList BuildArgumentList(int argc, char **argv);

// Writes the debug lines about "/autoStart", "/external" and "frandle" and
// returns whether "/autoStart" (exact, any position) is among the arguments.
bool ReadStartupFlags(const QStringList &args);

// With "/external" as entry 1, stores the whole list joined with "|" under
// "LastExternalAgrs" in tmp.ini (the first use of AppPaths). True when stored.
bool StoreExternalArgs(const QStringList &args);

// GBK for translations, the locale and C strings.
void SetGbkCodecs();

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
