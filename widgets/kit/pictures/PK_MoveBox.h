#pragma once

#include <QLabel>
#include <QRect>

class QGridLayout;

// A square selection box inside a picture area (400 x 400 unless set): a drag
// inside it moves it, a drag of the handle in its lower right corner resizes
// it, always square, at least 10 px, never past the area. Every release
// emits overmove(); the owner reads the square with boxRect().
class PK_MoveBox : public QLabel
{
    Q_OBJECT

public:
    explicit PK_MoveBox(QWidget *parent);

    void setArea(int width, int height);
    // The size the move bounds use; the box itself keeps its size.
    void setBoxSize(int width, int height);
    QRect boxRect();

    QLabel *handle() const { return m_handle; }

signals:
    void overmove();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum Mode { Idle = 0, Moving = 1, Resizing = 2 };
    bool OnOuterLine(const QPoint &at) const;
    void MoveTo(const QPoint &global);
    void ResizeTo(const QPoint &global);

    QLabel *m_handle = nullptr;
    int m_mode = Idle;
    int m_offsetX = 0;
    int m_offsetY = 0;
    QWidget *m_parent = nullptr;
    int m_areaWidth = 400;
    int m_areaHeight = 400;
    int m_boxX = 0;
    int m_boxY = 0;
    int m_boxWidth = 100;
    int m_boxHeight = 100;
    QRect m_boxRect;
    QGridLayout *m_layout = nullptr;
};
