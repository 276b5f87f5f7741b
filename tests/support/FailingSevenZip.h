#pragma once

#include <QByteArray>
#include <QString>

// A 7-Zip program whose unpacking ("x") fails the way the real one does when
// the disk is full or the folder may not be written: it writes the given text
// to its error output and ends with the exit code (2, "fatal"), unpacking
// nothing. Its listing, and every unpacking after the given number of failed
// ones, is the real program's.
class FailingSevenZip
{
public:
    // What the real program writes when a write fails for room or rights.
    static const char kNoSpace[];
    static const char kNoRight[];

    // Writes the script to path, running program (the real 7-Zip) where it
    // does not fail.
    FailingSevenZip(const QString &path, const QString &program, const QByteArray &error, int times = 1,
                    int exitCode = 2);

    QString Path() const { return m_path; }
    // The unpackings it failed so far.
    int Failures() const;

private:
    QString m_path;
};
