#pragma once

#include <QString>
#include <QStringList>

// Programs started at log-on: desktop autostart entries, one file
// <name>.desktop in the autostart folder of the user's configuration
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart). An entry's name plays
// the part of a value name under a Run key; its Exec line is the command.
namespace AutoStartEntries {

QString Folder();
QString EntryFile(const QString &name);

// Writes (or replaces) the entry: the program and its arguments, each kept as
// one argument. False when the name is not a plain file name, an argument
// holds a line break, or the file cannot be written.
bool Write(const QString &name, const QString &program, const QStringList &arguments);

// The entry's command line as text (the Exec value, unescaped as a desktop
// file value); false when there is no such entry or it has no Exec line.
bool Read(const QString &name, QString *commandLine);

// Removes the entry; true when it is gone afterwards.
bool Remove(const QString &name);

// The Exec value for a program and its arguments, quoted where the desktop
// entry rules ask for it, and the reverse: the arguments of an Exec value.
QString ExecLine(const QString &program, const QStringList &arguments);
QStringList SplitExecLine(const QString &commandLine);

} // namespace AutoStartEntries
