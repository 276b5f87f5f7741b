#include "widgets/kit/pictures/PreviewWidget.h"

#include "app/helpers/ThisImageCommon.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

namespace {

QPushButton *RoundButton(QWidget *parent, int side, const QString &style, int x, int y)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(style);
    button->setGeometry(x, y, side, side);
    return button;
}

} // namespace

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent)
{
    m_small = RoundButton(this, 46, "QPushButton {border:2px solid gray; border-radius:23px}", 20, 35);
    m_large = RoundButton(this, 80, "QPushButton {border:2px solid gray; border-radius:40px}", 10, 135);
    // The captions are painted: assistive tools get them as names.
    setAccessibleName(QString::fromUtf8("预览"));
    m_small->setAccessibleName(QStringLiteral("46 * 46"));
    m_large->setAccessibleName(QStringLiteral("80 * 80"));
}

void PreviewWidget::circleCut(const QPixmap &source, QPixmap &out, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.drawPixmap(QRect(QPoint(0, 0), size),
                 ThisImageCommon::PixmapOf(QStringLiteral(":images/control_common/defult_mask.png")));
    // Source-out keeps the source only where the mask left the image clear:
    // inside the circle.
    p.setCompositionMode(QPainter::CompositionMode_SourceOut);
    p.drawPixmap(0, 0, source.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    p.end();
    out = QPixmap::fromImage(image);
}

void PreviewWidget::setPicture(const QPixmap &picture)
{
    circleCut(picture, m_largePicture, QSize(80, 80));
    m_large->setIcon(QIcon(m_largePicture));
    m_large->setIconSize(QSize(80, 80));
    circleCut(picture, m_smallPicture, QSize(46, 46));
    m_small->setIcon(QIcon(m_smallPicture));
    m_small->setIconSize(QSize(46, 46));
}

void PreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(23, 23, 23));
    p.drawText(10, 30, QString::fromUtf8("预览："));
    p.drawText(10, 100, QStringLiteral("46 * 46"));
    p.drawText(10, 250, QStringLiteral("80 * 80"));
}

#include "moc_PreviewWidget.cpp"
