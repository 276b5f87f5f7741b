#pragma once

#include <QString>
#include <QStringList>

// The folders this test program makes (mkdir) below a folder while armed,
// each with whether the thread that made it was the one that armed (the
// window's thread of the test). The program's own calls reach it: the test
// program defines mkdir, which records and hands every call on to the C
// library's unchanged.
namespace FolderMakesSeen {

struct Seen
{
    QStringList onArmingThread;
    QStringList elsewhere;
};

void Arm(const QString &under);
Seen Disarm();

} // namespace FolderMakesSeen
