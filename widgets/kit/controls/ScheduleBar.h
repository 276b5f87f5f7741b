#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QGridLayout;
class ScheduleBarPieces;

// The widget under the two picture progress bars (the updater's PK_Schedule
// and the older kit's C_Schedule): it owns the bar's pieces (see
// ScheduleBarPieces) and shows its fill pieces to a look from outside. Each
// bar keeps its own sizes, pictures and thresholds.
class ScheduleBar : public QWidget
{
    Q_OBJECT

public:
    ~ScheduleBar() override;

    QWidget *fillLeft() const;
    QWidget *fillMiddle() const;
    QWidget *fillRight() const;
    // The minimum width of the fill row's middle column.
    int fillMiddleWidth() const;

protected:
    explicit ScheduleBar(QWidget *parent);

    // The track in columns 0 to 2 of a new bare grid on this bar, and the
    // fill layer over it (ScheduleBarPieces' arguments); the grid is returned.
    QGridLayout *BuildPieces(const QString &folder, int layerWidth, int height, int fullMiddle);

    std::unique_ptr<ScheduleBarPieces> m_pieces;
};
