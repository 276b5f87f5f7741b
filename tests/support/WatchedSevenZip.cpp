/*
 * Puts a shell script in front of a program; each run appends to a ".seen" file beside the script,
 * which Seen and Runs read.
 */
#include "support/WatchedSevenZip.h"

#include "support/TestFiles.h"

#include <QFile>

WatchedSevenZip::WatchedSevenZip(const QString &path, const QString &program) : m_path(path)
{
    // NUL separators become newlines, and "$@" hands the arguments on unchanged.
    WriteBytes(m_path, "#!/bin/sh\n"
                       "{ tr '\\0' '\\n' < /proc/$$/cmdline; tr '\\0' '\\n' < /proc/$$/environ; echo ----; }"
                       " >> \"$0.seen\"\n"
                       "exec \"" + program.toUtf8() + "\" \"$@\"\n");
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QByteArray WatchedSevenZip::Seen() const
{
    return ReadBytes(m_path + ".seen");
}

int WatchedSevenZip::Runs() const
{
    return Seen().count("----\n");
}
