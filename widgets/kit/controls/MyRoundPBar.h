#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QMap>
#include <QPointF>
#include <QProgressBar>
#include <QRectF>
#include <QString>

class QTimer;

// A round progress indicator painted by hand: a grey disc, a clockwise pie
// from 12 o'clock for the percentage, and a centre disc with the value and
// "%". The value is given as text (setValueText); the progress bar's own value
// is not used (the painted text is the accessible name). A text that is not a
// number paints no pie.
//
// A new text is painted through the event loop, at most once every
// kRepaintIntervalMs: a download reports its progress far more often than
// anyone reads it, and the GUI thread has better things to do.
class MyRoundPBar : public QProgressBar
{
    Q_OBJECT

public:
    static constexpr int kRepaintIntervalMs = 100;

    MyRoundPBar(QWidget *parent, int width, int height);

    void setValueText(QString percent);
    QString valueText() const { return m_valueText; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void updateGeometryValues();
    void scheduleRepaint();

    QString m_valueText = "0";
    double m_outerRadius = 0;
    double m_backgroundRadius = 0;
    double m_pieRadius = 0;
    double m_centreRadius = 0;
    QPointF m_centre;
    QRectF m_pieRect;
    QMap<int, QColor> m_colours;
    QElapsedTimer m_sinceRepaint;  // since the last paint was asked for
    QTimer *m_repaintLater = nullptr;
};
