#include "support/FailingSevenZip.h"

#include "support/TestFiles.h"

#include <QFile>

const char FailingSevenZip::kNoSpace[] = "\nSystem ERROR:\nerrno=28 : No space left on device\n";
const char FailingSevenZip::kNoRight[] =
    "ERROR: Cannot open output file : errno=13 : Permission denied : scene.pak\n\nSub items Errors: 1\n";

FailingSevenZip::FailingSevenZip(const QString &path, const QString &program, const QByteArray &error, int times,
                                 int exitCode)
    : m_path(path)
{
    WriteBytes(m_path + ".error", error);
    WriteBytes(m_path + ".left", QByteArray::number(times));
    WriteBytes(m_path + ".failed", QByteArray());
    // The count of failures left lives beside the script, so each run sees
    // the last one's.
    WriteBytes(m_path, "#!/bin/sh\n"
                       "left=$(cat \"$0.left\")\n"
                       "if [ \"$1\" = x ] && [ \"$left\" -gt 0 ]; then\n"
                       "  echo $((left - 1)) > \"$0.left\"\n"
                       "  echo x >> \"$0.failed\"\n"
                       "  cat \"$0.error\" >&2\n"
                       "  exit " + QByteArray::number(exitCode) + "\n"
                       "fi\n"
                       "exec \"" + program.toUtf8() + "\" \"$@\"\n");
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

int FailingSevenZip::Failures() const
{
    return ReadBytes(m_path + ".failed").count('\n');
}
