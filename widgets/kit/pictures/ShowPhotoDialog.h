#pragma once

#include <QBrush>
#include <QRect>
#include <QWidget>

class CutImg;

// The veil over a chooser's shown picture: dims everything but a hole where
// the crop frame is (round or square) and carries the crop frame. It keeps
// the frame's place as fractions of the area, so a resized picture keeps the
// framed part.
class ShowPhotoDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ShowPhotoDialog(QWidget *parent);

    void setAreaSize(int w, int h);
    void placeCutter(int w, int h);
    void resetCutter();
    // The crop frame's geometry in the picture label's coordinates.
    QRect cutRect() const;
    void setGuidesVisible(bool on);
    void setRoundHole(bool on) { m_roundHole = on; update(); }
    void setSquare(bool on);
    void setVeil(qreal opacity, const QColor &colour);

    CutImg *cutter() const { return m_cutter; }
    int areaWidth() const { return m_areaWidth; }
    int areaHeight() const { return m_areaHeight; }

signals:
    void mouseRelease();

public slots:
    void onMouseReleased();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void TakeFractions();

    CutImg *m_cutter = nullptr;
    int m_areaWidth = 0;
    int m_areaHeight = 0;
    float m_relX = 0;
    float m_relY = 0;
    float m_relWidth = 0;
    bool m_roundHole = true;
    bool m_square = true;
    qreal m_opacity = 0.5;
    QBrush m_brush = QBrush(Qt::black);
};
