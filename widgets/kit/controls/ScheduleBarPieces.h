#pragma once

#include <QString>

class QGridLayout;
class QWidget;

// What the two picture progress bars (the updater's PK_Schedule and the older
// kit's C_Schedule) have in common: a track of a left cap, a stretching
// middle and a right cap in the bar's own grid, and a fill layer laid over
// the bar with the same three kinds of pieces, whose middle column's minimum
// width sets how far the fill reaches. The pictures are
// folder + "sys_jindu_bg_{left,mid,right}.png" and
// folder + "sys_jindu_fbg_{left,mid,right}.png"; one that does not load
// leaves its piece transparent. Each bar keeps its own sizes and thresholds.
class ScheduleBarPieces
{
public:
    static const int kCap = 12;

    // Puts the track pieces into columns 0 to 2 of trackGrid (a grid of bar)
    // and lays the fill layer over bar at (0, 0, layerWidth, height) with its
    // middle column at fullMiddle pixels.
    ScheduleBarPieces(QWidget *bar, QGridLayout *trackGrid, const QString &folder, int layerWidth, int height,
                      int fullMiddle);

    void showFill(bool left, bool middle, bool right);
    void setMiddleWidth(int width);
    int middleWidth() const;
    void setLayerGeometry(int width, int height);

    QWidget *layer() const { return m_layer; }
    QWidget *fillLeft() const { return m_left; }
    QWidget *fillMiddle() const { return m_middle; }
    QWidget *fillRight() const { return m_right; }

    // A grid with zero margins and spacing on owner.
    static QGridLayout *BareGrid(QWidget *owner);
    // A piece whose background is the picture (transparent when it does not load).
    static QWidget *Piece(QWidget *parent, const QString &path);

private:
    QWidget *m_layer = nullptr;
    QGridLayout *m_fillGrid = nullptr;
    QWidget *m_left = nullptr;
    QWidget *m_middle = nullptr;
    QWidget *m_right = nullptr;
};
