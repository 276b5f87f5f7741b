#pragma once

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Hover events sent straight to a widget, as the window system would deliver
// them; clicks go through QTest.
inline void Enter(QWidget *w)
{
    QEvent e(QEvent::Enter);
    QApplication::sendEvent(w, &e);
}

inline void Leave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(w, &e);
}

// A strip of `frames` frames of w x h, frame n filled with colours[n-1].
inline QPixmap ColourStrip(const QList<QColor> &colours, int w, int h)
{
    QImage img(w * colours.size(), h, QImage::Format_ARGB32);
    QPainter p(&img);
    for (int i = 0; i < colours.size(); ++i)
        p.fillRect(i * w, 0, w, h, colours.at(i));
    p.end();
    return QPixmap::fromImage(img);
}

inline QImage Shown(const QLabel *label)
{
    return label->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A parent that records which mouse presses and releases reach it unhandled.
class EventSink : public QWidget
{
public:
    QStringList seen;

protected:
    void mousePressEvent(QMouseEvent *) override { seen << "press"; }
    void mouseReleaseEvent(QMouseEvent *) override { seen << "release"; }
};
