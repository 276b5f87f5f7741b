#include "legacy/tasks/TaskPictureLoader.h"

#include "app/ServerConfig.h"
#include "app/UserConfig.h"
#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "data/transfers/loops/UtilityLoopDownloader.h"
#include "widgets/kit/controls/LabelPictureLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QLabel>

namespace {

// The downloads under way, by local file (GUI thread).
QHash<QString, QPointer<UtilityLoopDownloader>> &InFlight()
{
    static QHash<QString, QPointer<UtilityLoopDownloader>> running;
    return running;
}

void Grey(QLabel *label)
{
    label->setAutoFillBackground(true);
    ThisWidgetCommon::SetBackgroundColor(label, 168, 168, 168, 0);
    // The label's border style sheet would hide the palette's colour.
    const QString grey = QStringLiteral("background-color:rgb(168,168,168);");
    if (!label->styleSheet().contains(grey))
        label->setStyleSheet(label->styleSheet() + grey);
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
    // Read and decoded off the GUI thread; the label takes the picture's size.
    LabelPictureLoader::Show(label, Side, Side, path, LabelPictureLoader::Fitted(false, true, false),
                             [label](bool shown) {
                                 if (shown)
                                     label->setFixedSize(label->pixmap(Qt::ReturnByValue).size());
                             });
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
    // One download per local file: a card that asks for a picture already
    // on its way waits for that download (two downloads of one file would
    // collide in the temporary folder).
    QPointer<UtilityLoopDownloader> &running = InFlight()[local];
    if (running) {
        QObject::connect(running.data(), SIGNAL(Signal_one_pic_download_finished(QString)), receiver, slot);
        return running.data();
    }
    QDir().mkpath(Folder());
    QDir().mkpath(TmpFolder());
    auto *downloader = new UtilityLoopDownloader(TmpFolder(), Folder(), false, 1, 130);
    downloader->SetPicturesOnly(true);
    // Lives until its picture has arrived, also when the card goes first.
    QObject::connect(downloader, &ModelPicLoopDownloader::Signal_one_pic_download_finished, downloader,
                     &QObject::deleteLater);
    QObject::connect(downloader, SIGNAL(Signal_one_pic_download_finished(QString)), receiver, slot);
    running = downloader;
    if (downloader->AddUrl(1, Address(text), true))
        downloader->Wake();
    return downloader;
}
