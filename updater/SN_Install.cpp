/*
 * Runs the full-installer phase on top of SN_Updata's download code. BeginDownload leads to
 * slot_downOver, which unpacks a package reported with code 1 and starts its installer, then ends
 * the phase through Over. A download that finishes at once runs that whole path inside start, so
 * the end signal can come before start returns.
 */
#include "updater/SN_Install.h"

#include "platform/ProcessTable.h"
#include "updater/DownUrlFile.h"
#include "updater/UpdaterConsole.h"
#include "updater/windows/Down_loading_show.h"

#include <QDateTime>
#include <QDebug>
#include <QFileInfo>

SN_Install::SN_Install(bool automatic, QWidget *parent) : SN_Updata(automatic, QStringLiteral("v"), false, parent)
{
}

SN_Install::~SN_Install()
{
    // The base destructor calls DeleteWindow too, but by then the call resolves to the base
    // version, which knows nothing of this window.
    delete m_progress;
}

bool SN_Install::start(const QString &url, const QString &md5)
{
    if (!m_automatic) {
        m_progress = new Down_loading_show;
        m_progress->show();
        m_progress->SetPercent(0);
    }
    return BeginDownload(url, md5);
}

void SN_Install::DeleteWindow()
{
    delete m_progress;
    m_progress = nullptr;
}

void SN_Install::slot_updateDataReadProgress(qint64 nowt, qint64 total)
{
    const int percent = Percent(nowt, total);
    // Percent gives -1 while the total size is unknown, and the bar then keeps its last value.
    if (percent >= 0 && !m_automatic && m_progress)
        m_progress->SetPercent(percent);
}

void SN_Install::slot_downOver(int code)
{
    UpdaterPrint(QStringLiteral("下载结束"));
    switch (code) {
    case 1:
        m_success = Install(m_downloader->GetLocalPath());
        break;
    case 2:
        UpdaterPrint(QStringLiteral("下载异常（未知）"));
        break;
    case 3:
        UpdaterPrint(QStringLiteral("下载的文件MD5值不对的"));
        break;
    case 4:
        UpdaterPrint(QStringLiteral("下载中断"));
        break;
    default:
        break;
    }
    // Reached for every code, so the phase ends after a failure too.
    Over();
}

bool SN_Install::Install(const QString &packagePath)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    const QString folder = QFileInfo(packagePath).absolutePath() + QLatin1Char('/') + stamp + QStringLiteral("_zip");
    // Zero means nothing was unpacked or no zip library is loaded; what was written so far is
    // removed.
    if (Unpack(packagePath, folder) == 0) {
        RemoveFolder(folder);
        return false;
    }
    // Only an installer that is there and was started counts as a reinstall.
    const QString setup = folder + QLatin1Char('/') + ProcessTable::NativeExecutableName(QStringLiteral("Setup.exe"));
    if (m_ops->TypeOf(setup) != UpdateFileOps::Kind::File) {
        qDebug() << "SN_Install: the package holds no installer" << setup;
        return false;
    }
    // The unpacked folder is left in place, because the installer runs from it after this call
    // returns.
    if (!m_starter(setup, {QStringLiteral("/VERYSILENT")})) {
        qDebug() << "SN_Install: the installer could not be started" << setup;
        return false;
    }
    return true;
}
