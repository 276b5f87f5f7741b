#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class MountTableSource;

// Points HOME (and the XDG folders) at a fresh temporary folder for the life of
// the object and puts the old values back afterwards; the folder is removed.
// Meanwhile the fixed drives are one drive C on the root (a fake mount
// table), so nothing the program chooses by drive lands outside the folder.
// The process-wide objects (ResetProcessSingletons) are reset before it goes,
// while the files they hold open still exist.
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    // The temporary HOME, without a final "/".
    QString path() const { return m_dir.path(); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
    bool m_hadHome = false;
    bool m_hadConfig = false;
    bool m_hadData = false;
    std::shared_ptr<MountTableSource> m_oldDrives;
};
