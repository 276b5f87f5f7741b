#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The text of an ini file holding text values, byte for byte as
// QSettings(IniFormat) writes the same keys and values to a new file: a key
// "group/name" under "[group]", a key without a group under "[General]", each
// key and value escaped as QSettings escapes them (its default: no codec, so
// every character past ASCII as a \x escape). QSettings reads it back as it
// reads its own.
//
// The settings writer (SettingsWriteQueue) writes its files with it rather
// than through QSettings, whose write takes a lock file and syncs it, then
// syncs the file: two syncs it cannot leave out when the program's end must
// put a value into its file at once.
namespace IniFileText {

QByteArray Of(const QMap<QString, QString> &values);

} // namespace IniFileText
