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
#include <QWidget>

// Mouse and hover events sent straight to a widget, as the window system
// would deliver them (ignored presses and releases go on to the parent).
inline void Press(QWidget *w)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void Release(QWidget *w)
{
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(2, 2), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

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

inline void Click(QWidget *w)
{
    Press(w);
    Release(w);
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
