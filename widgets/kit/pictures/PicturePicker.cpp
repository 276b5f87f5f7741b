#include "widgets/kit/pictures/PicturePicker.h"

#include "app/AppPaths.h"
#include "app/FileLogger.h"
#include "app/MMSCMibSingleton.h"
#include "app/OffThreadJob.h"
#include "app/helpers/MessageAsker.h"
#include "app/helpers/ThisImageCommon.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QWidget>

#include <algorithm>

namespace {

PicturePicker::Checked Refused(PicturePicker::Checked checked, PicturePicker::Verdict verdict, const QString &why)
{
    checked.verdict = verdict;
    checked.why = why;
    checked.picture = QImage();
    return checked;
}

} // namespace

PicturePicker::Texts PicturePicker::ChooserTexts()
{
    const QString tooLarge = QString::fromUtf8("您选择的图片大于%1M或像素过大超过5000，请重新选择").arg(5);
    return {QString::fromUtf8("提醒"), tooLarge, tooLarge, QString::fromUtf8("您选择的文件不是有效的图片，请重新选择")};
}

PicturePicker::Checked PicturePicker::Check(const QString &path, const Reading &reading, const Limits &limits)
{
    Checked checked;
    checked.path = path;
    const QFileInfo info(path);
    if (!info.isFile())
        return Refused(checked, NotAPicture, QStringLiteral("no such file"));
    checked.bytes = info.size();
    if (checked.bytes == 0)
        return Refused(checked, NotAPicture, QStringLiteral("an empty file"));
    if (checked.bytes > limits.bytes)
        return Refused(checked, TooLarge, QStringLiteral("%1 bytes").arg(checked.bytes));

    // The header alone: nothing is decoded yet.
    const ThisImageCommon::PictureRead measured = ThisImageCommon::MeasurePicture(path, &checked.size);
    if (measured != ThisImageCommon::PictureRead::Decoded && measured != ThisImageCommon::PictureRead::TooLarge)
        return Refused(checked, NotAPicture, QStringLiteral("no picture header"));
    if (measured == ThisImageCommon::PictureRead::TooLarge
        || std::max(checked.size.width(), checked.size.height()) > limits.side)
        return Refused(checked, TooLarge,
                       QStringLiteral("%1 x %2 pixels").arg(checked.size.width()).arg(checked.size.height()));

    ThisImageCommon::Reading shown;
    shown.box = reading.box;
    shown.mode = reading.mode;
    if (ThisImageCommon::ReadPicture(path, shown, &checked.picture) != ThisImageCommon::PictureRead::Decoded)
        return Refused(checked, NotAPicture, QStringLiteral("does not decode"));
    checked.verdict = Accepted;
    return checked;
}

void PicturePicker::CheckOffThread(QObject *context, const QString &path, const Reading &reading,
                                   const Limits &limits, std::function<void(const Checked &)> done)
{
    OffThreadJob::Run(
        context ? context : QCoreApplication::instance(), [path, reading, limits] { return Check(path, reading, limits); },
        [done = std::move(done)](const Checked &checked) {
            if (done)
                done(checked);
        });
}

bool PicturePicker::Settle(const Checked &checked, const Texts &texts, const Limits &limits)
{
    if (checked.accepted())
        return true;
    LogWarn(QStringLiteral("PicturePicker: refused %1: %2").arg(checked.path, checked.why));
    QString text = texts.notAPicture;
    if (checked.verdict == TooLarge)
        text = checked.tooManyBytes(limits) ? texts.tooManyBytes : texts.tooManyPixels;
    MessageAsker::Warn(texts.title, text);
    return false;
}

void PicturePicker::Pick(QWidget *chooser, const Reading &reading, std::function<void(const Checked &)> done)
{
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    const QString path = MessageAsker::PickOpenFile(chooser, QString::fromUtf8("选择图片文件"), paths->GetLastDialogDir(),
                                                    QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp)"));
    if (path.isEmpty())
        return;
    if (chooser)
        chooser->show();
    paths->SetLastDialogDir(path);
    CheckOffThread(chooser, path, reading, Limits(), [done = std::move(done)](const Checked &checked) {
        Settle(checked, ChooserTexts());
        if (done)
            done(checked);
    });
}
