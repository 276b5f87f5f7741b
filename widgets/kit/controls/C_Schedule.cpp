#include "widgets/kit/controls/C_Schedule.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/controls/ScheduleBarPieces.h"

#include <QGridLayout>
#include <QLabel>

C_Schedule::C_Schedule() : ScheduleBar(nullptr)
{
    m_percent = new QLabel(QStringLiteral("%"));
    m_percent->setTextFormat(Qt::PlainText);
    setFixedHeight(m_height);
    setFixedWidth(m_trackWidth + m_leftWidth + m_rightWidth);

    m_track = BuildPieces(QStringLiteral(":/images/"), m_trackWidth + m_leftWidth + m_rightWidth, m_height,
                          m_trackWidth - 6);
    m_track->addWidget(m_percent, 0, 3);
    m_track->setColumnStretch(3, 0);
    m_track->setColumnMinimumWidth(3, m_rightWidth);

    ThisWidgetCommon::SetBackgroundPixmap(this, QString(), 0, false);
    setAutoFillBackground(true);
    m_pieces->layer()->setAutoFillBackground(true);
}

void C_Schedule::setValue(int value)
{
    int p = int(qint64(value) * 100 / m_trackWidth);
    if (p < 0) {
        p = 0;
        m_pieces->showFill(false, false, false);
    } else if (p >= 100) {
        p = 100;
        m_pieces->showFill(true, true, true);
        m_pieces->setMiddleWidth(m_trackWidth - 6);
    } else if (p <= 3) {
        m_pieces->showFill(true, false, false);
        m_pieces->setMiddleWidth(0);
    } else if (p <= 6) {
        m_pieces->showFill(true, false, true);
        m_pieces->setMiddleWidth(0);
    } else {
        m_pieces->showFill(true, true, true);
        m_pieces->setMiddleWidth(qMax(0, value - 6));
    }
    m_percent->setText(QString::number(p) + "%");
}

void C_Schedule::setText(const QString &text)
{
    m_percent->setText(text);
}

bool C_Schedule::setTrackWidth(int w)
{
    if (w <= 0)
        return false;
    m_trackWidth = w;
    const int whole = m_trackWidth + m_leftWidth + m_rightWidth;
    setFixedWidth(whole);
    m_pieces->setLayerGeometry(whole, m_height);
    return true;
}

#include "moc_C_Schedule.cpp"
