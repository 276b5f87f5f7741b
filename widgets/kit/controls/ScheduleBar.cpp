#include "widgets/kit/controls/ScheduleBar.h"

#include "widgets/kit/controls/ScheduleBarPieces.h"

#include <QGridLayout>

ScheduleBar::ScheduleBar(QWidget *parent) : QWidget(parent)
{
}

ScheduleBar::~ScheduleBar() = default;

QGridLayout *ScheduleBar::BuildPieces(const QString &folder, int layerWidth, int height, int fullMiddle)
{
    QGridLayout *track = ScheduleBarPieces::BareGrid(this);
    m_pieces = std::make_unique<ScheduleBarPieces>(this, track, folder, layerWidth, height, fullMiddle);
    return track;
}

QWidget *ScheduleBar::fillLeft() const
{
    return m_pieces->fillLeft();
}

QWidget *ScheduleBar::fillMiddle() const
{
    return m_pieces->fillMiddle();
}

QWidget *ScheduleBar::fillRight() const
{
    return m_pieces->fillRight();
}

int ScheduleBar::fillMiddleWidth() const
{
    return m_pieces->middleWidth();
}

#include "moc_ScheduleBar.cpp"
