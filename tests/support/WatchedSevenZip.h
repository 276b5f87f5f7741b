#pragma once

#include <QByteArray>
#include <QString>

// The real 7-Zip program behind a script that first writes down, for every
// run, the command line and the environment of the process it was started as
// (read from /proc, as any local user could read them while it runs), then
// becomes 7-Zip in that same process.
class WatchedSevenZip
{
public:
    // Writes the script to path, running program (the real 7-Zip).
    WatchedSevenZip(const QString &path, const QString &program);

    QString Path() const { return m_path; }
    // Every run's command line and environment, one entry a line, each run
    // ended by "----".
    QByteArray Seen() const;
    int Runs() const;

private:
    QString m_path;
};
