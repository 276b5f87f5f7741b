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
    const int w = crop.width(), h = crop.height();
    QPixmap tiled(3 * w, 3 * h);
    tiled.fill(Qt::transparent);
    {
        QPainter p(&tiled);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                p.drawPixmap(i * w, j * h, crop);
    }
    return tiled.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void SelectUploadPic_PreviewWidget::setPreview(const QPixmap &crop)
{
    m_preview->setPixmap(showTiled(crop, m_preview->size()));
}

#include "moc_SelectUploadPic_PreviewWidget.cpp"
