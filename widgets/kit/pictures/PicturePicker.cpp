#include "widgets/kit/pictures/PicturePicker.h"

#include "app/AppPaths.h"
#include "app/MMSCMibSingleton.h"
#include "app/FileLogger.h"
#include "widgets/kit/boxes/MessageAsker.h"

#include <QFileInfo>
#include <QImageReader>
#include <QWidget>

#include <algorithm>

int PicturePicker::Check(const QString &path)
{
    QImageReader reader(path);
    QSize size = reader.size();
    if (!size.isValid()) {
        const QImage picture = reader.read();
        if (picture.isNull())
            return -1;
        size = picture.size();
    } else if (!reader.canRead()) {
        return -1;
    }
    const qint64 bytes = QFileInfo(path).size();
    if (bytes >= MaxBytes || std::max(size.width(), size.height()) >= MaxSide)
        return 0;
    return 1;
}

QString PicturePicker::Pick(QWidget *chooser)
{
    AppPaths *paths = MMSCMibSingleton<AppPaths>::instance();
    const QString path = MessageAsker::PickOpenFile(chooser, QString::fromUtf8("选择图片文件"), paths->GetLastDialogDir(),
                                                    QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp)"));
    if (path.isEmpty())
        return QString();
    if (chooser)
        chooser->show();
    const int verdict = Check(path);
    paths->SetLastDialogDir(path);
    if (verdict < 0) {
        LogWarn("PicturePicker: not a picture: " + path);
        return QString();
    }
    if (verdict == 0) {
        MessageAsker::Warn(QString::fromUtf8("提醒"),
                           QString::fromUtf8("您选择的图片大于%1M或像素过大超过5000，请重新选择").arg(5));
        return QString();
    }
    return path;
}
