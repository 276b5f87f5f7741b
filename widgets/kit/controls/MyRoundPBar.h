#pragma once

#include <QColor>
#include <QMap>
#include <QPointF>
#include <QProgressBar>
#include <QRectF>
#include <QString>

// A round progress indicator painted by hand: a grey disc, a clockwise pie
// from 12 o'clock for the percentage, and a centre disc with the value and
// "%". The value is given as text (setValueText); the progress bar's own value
// is not used. A text that is not a number paints no pie.
class MyRoundPBar : public QProgressBar
{
    Q_OBJECT

public:
    MyRoundPBar(QWidget *parent, int width, int height);

    void setValueText(QString percent);
    QString valueText() const { return m_valueText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateGeometryValues();

    QString m_valueText = "0";
    double m_outerRadius = 0;
    double m_backgroundRadius = 0;
    double m_pieRadius = 0;
    double m_centreRadius = 0;
    QPointF m_centre;
    QRectF m_pieRect;
    QMap<int, QColor> m_colours;
};
