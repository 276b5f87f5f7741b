#pragma once

#include <QFrame>
#include <QPoint>
#include <QRect>

class QLabel;

// The crop frame of the picture choosers: moved by dragging its inside and
// resized by dragging an edge or a corner (within 4 pixels of it). Square
// mode keeps it square around its centre line; a resize that would leave it
// narrower (or, free, lower) than 15 pixels or push it past its parent is not
// applied, and a move stops flush with the parent's edges.
class CutImg : public QFrame
{
    Q_OBJECT

public:
    explicit CutImg(QWidget *parent);

    void setGuidesVisible(bool on) { m_guides = on; update(); }
    void setSquare(bool on) { m_square = on; update(); }
    bool isSquare() const { return m_square; }
    bool guidesVisible() const { return m_guides; }

    // The geometry after an edge or corner drag to the mouse position (in the
    // frame's own coordinates), from the press position and the latched edges.
    QRect resizedRect(QRect geometry, QPoint mouse) const;

    // What a press latched (tests and the veil read them).
    bool leftEdge() const { return m_left; }
    bool rightEdge() const { return m_right; }
    bool topEdge() const { return m_top; }
    bool bottomEdge() const { return m_bottom; }

signals:
    void mouseRelease();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Hover(const QPoint &mouse);
    void Drag(const QPoint &mouse);

    QPoint m_press;
    bool m_leftPressed = false;
    bool m_left = false;
    bool m_right = false;
    bool m_bottom = false;
    bool m_top = false;
    bool m_guides = true;
    bool m_square = true;
    QLabel *m_label = nullptr;
};
