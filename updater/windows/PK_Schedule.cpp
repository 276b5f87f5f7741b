#include "updater/windows/PK_Schedule.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/controls/ScheduleBarPieces.h"

PK_Schedule::PK_Schedule(QWidget *parent, int length, int height)
    : ScheduleBar(parent)
    , m_length(length)
    , m_height(height)
{
    setFixedHeight(height);
    setFixedWidth(length + kExtraWidth);
    ThisWidgetCommon::SetBackgroundPixmap(this, QString(), 0, false);
    BuildPieces(QStringLiteral(":/images/jindu/"), length + kExtraWidth, height, length - 6);
}

void PK_Schedule::SetValue(int percent)
{
    const int fill = percent * m_length / 100;
    if (fill <= 0) {
        m_pieces->showFill(false, false, false);
        return;
    }
    int middle = m_length - 6;
    if (fill < m_length) {
        // Each piece is shown or hidden by the value alone, so a bar that
        // was at 0 % shows its pieces again as it fills.
        m_pieces->showFill(true, fill > 6, fill >= 4);
        middle = fill > 6 ? fill - 6 : 0;
    } else {
        m_pieces->showFill(true, true, true);
    }
    m_pieces->setMiddleWidth(middle);
}

void PK_Schedule::SetLength(int length)
{
    m_length = length;
    setFixedWidth(length);
}

void PK_Schedule::SetLengthWithFill(int length)
{
    m_length = length;
    setFixedWidth(length + kExtraWidth);
    m_pieces->setMiddleWidth(length - 6);
    m_pieces->setLayerGeometry(length + kExtraWidth, m_height);
}
