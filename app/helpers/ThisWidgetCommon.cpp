#include "app/helpers/ThisWidgetCommon.h"

#include "app/helpers/KeptPictures.h"
#include "app/helpers/ThisImageCommon.h"

#include "app/FileLogger.h"
#include "app/helpers/EarlyPictures.h"
#include "app/helpers/ThisStringCommon.h"
#include "app/helpers/WindowManagerHint.h"
#include "platform/Drives.h"

#include <QBoxLayout>
#include <QTextDocument>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

#include <limits>

namespace {

bool RoleFor(int role, QPalette::ColorRole &out)
{
    switch (role) {
    case 0:
        out = QPalette::Window;
        return true;
    case 1:
        out = QPalette::Base;
        return true;
    case 2:
        out = QPalette::Dark;
        return true;
    default:
        return false;
    }
}

void ApplyBrush(QWidget *widget, int role, const QBrush &brush, bool autoFill)
{
    QPalette palette;
    QPalette::ColorRole colorRole;
    if (RoleFor(role, colorRole))
        palette.setBrush(colorRole, brush);
    widget->setPalette(palette);
    if (autoFill)
        widget->setAutoFillBackground(true);
}

} // namespace

bool ThisWidgetCommon::SetStyleSheetIfNew(QWidget *widget, const QString &sheet)
{
    if (!widget || widget->styleSheet() == sheet)
        return false;
    widget->setStyleSheet(sheet);
    return true;
}

bool ThisWidgetCommon::SetBackgroundColor(QWidget *widget, int red, int green, int blue, int role)
{
    return SetBackgroundColorAlpha(widget, red, green, blue, 255, role);
}

bool ThisWidgetCommon::SetBackgroundColorAlpha(QWidget *widget, int red, int green, int blue, int alpha, int role)
{
    if (!widget)
        return true;
    ApplyBrush(widget, role, QBrush(QColor(red, green, blue, alpha)), true);
    return true;
}

bool ThisWidgetCommon::SetBackgroundPixmap(QWidget *widget, const QString &path, int role, bool fixSize)
{
    if (!widget)
        return false;
    if (path.isEmpty()) {
        ApplyBrush(widget, role, QBrush(Qt::transparent), false);
        return true;
    }
    QPixmap picture;
    QImage early = EarlyPictures::Take(path);
    if (!early.isNull())
        picture = QPixmap::fromImage(std::move(early));
    else if ((picture = ThisImageCommon::PixmapOf(path)).isNull())
        return false;
    ApplyBrush(widget, role, QBrush(picture), true);
    if (fixSize)
        widget->setFixedSize(picture.size());
    return true;
}

void ThisWidgetCommon::SetBackgroundImageStyle(QWidget *widget, const QString &path, bool fixSize)
{
    if (!widget || path.isEmpty())
        return;
    widget->setStyleSheet(QString("background-image:url(%1);").arg(path));
    if (!fixSize)
        return;
    // The program's own picture is kept: its size without another read.
    QSize declared;
    if (KeptPictures::IsCompiledIn(path))
        declared = KeptPictures::Pixmap(path).size();
    else if (ThisImageCommon::MeasurePicture(path, &declared) != ThisImageCommon::PictureRead::Decoded)
        declared = QSize();
    if (!declared.isEmpty())
        widget->setFixedSize(declared);
}

bool ThisWidgetCommon::SetBackgroundBrush(QWidget *widget, const QPixmap &picture)
{
    if (!widget)
        return true;
    QPalette palette;
    palette.setBrush(widget->backgroundRole(), QBrush(picture));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
    return true;
}

bool ThisWidgetCommon::ZeroGridLayout(QGridLayout *layout)
{
    if (!layout)
        return true;
    layout->setVerticalSpacing(0);
    layout->setHorizontalSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return true;
}

void ThisWidgetCommon::SetBarProgress(QProgressBar *bar, qint64 done, qint64 total)
{
    if (!bar || total <= 0)
        return;
    int shift = 0;
    while ((total >> shift) > std::numeric_limits<int>::max())
        ++shift;
    done = qBound<qint64>(0, done, total);
    bar->setMaximum(int(total >> shift));
    bar->setValue(int(done >> shift));
}

bool ThisWidgetCommon::ZeroBoxLayout(QBoxLayout *layout)
{
    if (!layout)
        return true;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return true;
}

bool ThisWidgetCommon::OpenUrl(const QString &url)
{
    return OpenQUrl(QUrl(url));
}

bool ThisWidgetCommon::OpenQUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

bool ThisWidgetCommon::OpenWebUrl(const QUrl &url, const QString &who)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme != "http" && scheme != "https") || url.host().isEmpty()) {
        LogWarn(QString("%1:ignored a link that is not a web address (scheme '%2')").arg(who, scheme.left(20)));
        return false;
    }
    return OpenQUrl(url);
}

bool ThisWidgetCommon::OpenLocalFile(const QString &path)
{
    const QString local = ExplorerPath(path);
    // An absolute path of this system is a local-file URL as it stands.
    if (local.startsWith('/'))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(local));
    return QDesktopServices::openUrl(QUrl("file:///" + local, QUrl::TolerantMode));
}

QString ThisWidgetCommon::ExplorerPath(const QString &path)
{
    QString out = path;
    out.replace("//", "/");
    out.replace('\\', '/');
    return Drives::ToLocalPath(out);
}

void ThisWidgetCommon::SelectInExplorer(const QString &path)
{
    // The desktop's file manager has no common way to select one file:
    // open the folder that holds it.
    const QFileInfo info(ExplorerPath(path));
    QDesktopServices::openUrl(QUrl::fromLocalFile(info.absolutePath()));
}

bool ThisWidgetCommon::ShowFileInExplorer(const std::string &gbkPath)
{
    const QString path = GbkToQString(gbkPath);
    if (QFileInfo::exists(ExplorerPath(path))) {
        SelectInExplorer(path);
        return true;
    }
    QMessageBox::question(nullptr, QString::fromUtf8("提示"), QString::fromUtf8("该文件已不存在"), QMessageBox::Ok);
    return false;
}

void ThisWidgetCommon::WaitMs(int ms)
{
    if (ms <= 0)
        return;
    // A nested loop with a timer: events are handled during the wait, and
    // the wait measures elapsed time, so it also ends right across midnight.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool ThisWidgetCommon::RaiseWindow(QWidget *widget, bool top)
{
    if (!widget)
        return false;
    QWidget *window = widget->window();
    if (window->isMinimized())
        window->showNormal();
    window->show();
    if (top) {
        // Raised and activated in place: the native window stays the same.
        window->raise();
        window->activateWindow();
        if (window->testAttribute(Qt::WA_WState_Created))
            WindowManagerHint::Activate(window->winId());
    } else {
        window->lower();
    }
    return true;
}

bool ThisWidgetCommon::SetWindowTopmost(QWidget *widget, bool on)
{
    if (!widget)
        return true;
    QWidget *window = widget->window();
    if (window->isMinimized())
        window->showNormal();
    if (!window->testAttribute(Qt::WA_WState_Created)) {
        // No native window yet: the flag is taken as it is made.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    } else {
        // A flag changed on a made window would make it again (hidden, with
        // another window id): the window manager is asked instead.
        WindowManagerHint::KeepAbove(window->winId(), on);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return true;
}

QString ThisWidgetCommon::PlainToolTip(const QString &text)
{
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text);
}

int ThisWidgetCommon::SetTextWithin(QLabel *label, const QString &text, int maxWidth)
{
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    // Measured whole first: the elider may cut a text as wide as its room.
    const bool fits = metrics.horizontalAdvance(text) <= maxWidth;
    const QString shown = fits ? text : metrics.elidedText(text, Qt::ElideRight, qMax(maxWidth, 0));
    label->setTextFormat(Qt::PlainText);  // measured as text, and shown as text
    label->setText(shown);
    label->setToolTip(fits ? QString() : PlainToolTip(text));
    return metrics.horizontalAdvance(shown);
}

void ThisWidgetCommon::WidenToText(QLabel *label)
{
    label->ensurePolished();
    const QMargins margins = label->contentsMargins();
    const int needed = QFontMetrics(label->font()).horizontalAdvance(label->text()) + margins.left() + margins.right()
                       + 2 * label->margin();
    if (needed <= label->width())
        return;
    if (label->minimumWidth() == label->maximumWidth())
        label->setFixedWidth(needed);
    else
        label->resize(needed, label->height());
}
