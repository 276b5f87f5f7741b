#include "widgets/kit/pictures/SelectUploadPic_PreviewWidget.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QLabel>
#include <QPainter>

SelectUploadPic_PreviewWidget::SelectUploadPic_PreviewWidget(QWidget *parent) : QWidget(parent)
{
    setFixedSize(395, 496);
    m_title = new QLabel(QString::fromUtf8("预览:"), this);
    m_title->setStyleSheet("color:rgb(103,103,103);font:18px;");
    m_title->move(0, 85);
    m_separator = new QWidget(this);
    m_separator->setGeometry(0, 120, 372, 1);
    ThisWidgetCommon::SetBackgroundColor(m_separator, 228, 235, 241, 0);
    m_preview = new QLabel(this);
    m_preview->setGeometry(0, 150, 315, 315);
}

QPixmap SelectUploadPic_PreviewWidget::showTiled(const QPixmap &crop, const QSize &box)
{
    if (crop.isNull())
        return QPixmap();
    // The crop three times across and three times down, fitted into box. Made
    // at the box's size from the crop scaled once: tiled at its full size and
    // then scaled down, a large crop held the window for tens of milliseconds.
    const QSize whole = QSize(3 * crop.width(), 3 * crop.height()).scaled(box, Qt::KeepAspectRatio);
    if (whole.isEmpty())
        return QPixmap();
    const QImage tile = crop.toImage().scaled((whole.width() + 2) / 3, (whole.height() + 2) / 3,
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage tiled(whole, QImage::Format_ARGB32_Premultiplied);
    tiled.fill(Qt::transparent);
    {
        QPainter p(&tiled);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                const QPoint from(i * whole.width() / 3, j * whole.height() / 3);
                const QPoint to((i + 1) * whole.width() / 3, (j + 1) * whole.height() / 3);
                p.drawImage(QRect(from, QSize(to.x() - from.x(), to.y() - from.y())), tile);
            }
        }
    }
    return QPixmap::fromImage(tiled);
}

void SelectUploadPic_PreviewWidget::setPreview(const QPixmap &crop)
{
    m_preview->setPixmap(showTiled(crop, m_preview->size()));
}

#include "moc_SelectUploadPic_PreviewWidget.cpp"
