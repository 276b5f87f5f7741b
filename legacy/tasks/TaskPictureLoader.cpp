#include "legacy/tasks/TaskPictureLoader.h"

#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/transfers/UtilityLoopDownloader.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace {

void Grey(QLabel *label)
{
    label->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(label, 168, 168, 168, 0);
}

} // namespace

QString TaskPictureLoader::Folder()
{
    return UserConfig().headImageDir + "tasks/";
}

QString TaskPictureLoader::TmpFolder()
{
    return UserConfig().headImageDir + "tmp/";
}

QString TaskPictureLoader::Address(const QString &text)
{
    const QString base = QString::fromStdString(URL_STATIC_UPLOAD);
    return text.contains(base) ? text : base + text;
}

QString TaskPictureLoader::LocalFile(const QString &text)
{
    const QString name = ThisUrlCommon::GetUrlFileName(Address(text));
    // Only a plain file name stays inside the task folder.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/') || name.contains('\\'))
        return QString();
    return Folder() + name;
}

void TaskPictureLoader::Show(QLabel *label, const QString &path)
{
    ThisImageCommon::SetLabelPicture(label, Side, Side, path, true, false, true, false);
}

UtilityLoopDownloader *TaskPictureLoader::Load(QLabel *label, const QString &text, QObject *receiver,
                                                const char *slot)
{
    if (text.isEmpty()) {
        Grey(label);
        return nullptr;
    }
    const QString local = LocalFile(text);
    if (!local.isEmpty() && QFileInfo(local).isFile()) {
        Show(label, local);
        return nullptr;
    }
    Grey(label);
    if (local.isEmpty())
        return nullptr;
    QDir().mkpath(Folder());
    QDir().mkpath(TmpFolder());
    auto *downloader = new UtilityLoopDownloader(TmpFolder(), Folder(), false, 1, 130);
    // Goes with the card at the latest.
    downloader->setParent(receiver);
    QObject::connect(downloader, SIGNAL(Signal_one_pic_download_finished(QString)), receiver, slot);
    if (downloader->AddUrl(1, Address(text), true))
        downloader->Wake();
    return downloader;
}
