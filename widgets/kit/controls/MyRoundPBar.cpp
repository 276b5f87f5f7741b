#include "widgets/kit/controls/MyRoundPBar.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include <algorithm>

MyRoundPBar::MyRoundPBar(QWidget *parent, int width, int height) : QProgressBar(parent)
{
    setFixedSize(width, height);
    m_colours = {{1, QColor(8, 8, 8, 255)}, {4, QColor(240, 240, 240, 150)}, {5, QColor(220, 220, 220, 150)}};
    updateGeometryValues();
    setAccessibleName(m_valueText + "%");
    m_repaintLater = new QTimer(this);
    m_repaintLater->setSingleShot(true);
    connect(m_repaintLater, &QTimer::timeout, this, [this] {
        m_sinceRepaint.start();
        update();
    });
}

void MyRoundPBar::setValueText(QString percent)
{
    if (percent == m_valueText)
        return;
    m_valueText = percent;
    // The bar's own value is not kept: assistive tools read the painted text.
    setAccessibleName(m_valueText + "%");
    scheduleRepaint();
}

void MyRoundPBar::scheduleRepaint()
{
    // A paint already due shows the newest text.
    if (m_repaintLater->isActive())
        return;
    const qint64 since = m_sinceRepaint.isValid() ? m_sinceRepaint.elapsed() : kRepaintIntervalMs;
    if (since < kRepaintIntervalMs) {
        m_repaintLater->start(int(kRepaintIntervalMs - since));
        return;
    }
    m_sinceRepaint.start();
    update();
}

void MyRoundPBar::updateGeometryValues()
{
    m_outerRadius = std::min(width(), height()) / 2;
    m_backgroundRadius = 0.8 * m_outerRadius;
    m_pieRadius = 0.7 * m_outerRadius;
    m_centreRadius = 0.7 * m_pieRadius;
    m_centre = QPointF(rect().center());
    m_pieRect = QRectF(m_centre.x() - m_pieRadius, m_centre.y() - m_pieRadius, 2 * m_pieRadius, 2 * m_pieRadius);
}

void MyRoundPBar::paintEvent(QPaintEvent *)
{
    updateGeometryValues();
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);

    painter.save();
    painter.setPen(Qt::NoPen);
    QRadialGradient background(m_centre, m_backgroundRadius);
    background.setColorAt(0, m_colours.value(4));
    background.setColorAt(1, m_colours.value(5));
    painter.setBrush(background);
    painter.drawEllipse(m_centre, m_backgroundRadius, m_backgroundRadius);
    painter.restore();

    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 172, 213));
    bool ok = false;
    double value = m_valueText.toDouble(&ok);
    if (!ok)
        value = 0;
    const int span = int(-(value / 100.0 * 360.0) * 16);
    if (span != 0)
        painter.drawPie(m_pieRect, 90 * 16, span);
    painter.restore();

    painter.save();
    painter.setOpacity(0.7);
    painter.setPen(QPen(QColor(200, 200, 200, 255), 1));
    QRadialGradient centre(m_centre, m_centreRadius);
    centre.setColorAt(0, QColor(220, 220, 220, 255));
    centre.setColorAt(0.5, QColor(220, 220, 220, 255));
    centre.setColorAt(0.8, QColor(240, 240, 240, 255));
    centre.setColorAt(1, QColor(220, 220, 220, 255));
    painter.setBrush(centre);
    painter.drawEllipse(m_centre, m_centreRadius, m_centreRadius);
    painter.setOpacity(1);
    painter.setPen(m_colours.value(1));
    QFont font;
    font.setBold(true);
    font.setPointSize(std::max(1, int(m_centreRadius * 0.53)));
    painter.setFont(font);
    const QRectF textBox(m_centre.x() - m_centreRadius, m_centre.y() - m_centreRadius, 2 * m_centreRadius,
                         2 * m_centreRadius);
    painter.drawText(textBox, Qt::AlignCenter, m_valueText + "%");
    painter.restore();
}

#include "moc_MyRoundPBar.cpp"
