#include "widgets/kit/loading/SyncFolder_ViewTable_ItemRow_Mask.h"

#include "app/helpers/ThisImageCommon.h"
#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/kit/buttons/My_button.h"

#include <QGridLayout>

SyncFolder_ViewTable_ItemRow_Mask::SyncFolder_ViewTable_ItemRow_Mask(QWidget *row) : QWidget(nullptr), m_row(row) {}

SyncFolder_ViewTable_ItemRow_Mask::~SyncFolder_ViewTable_ItemRow_Mask()
{
    if (m_timerId != 0)
        killTimer(m_timerId);
    delete m_circle;
    delete m_layout;
}

void SyncFolder_ViewTable_ItemRow_Mask::setupUi()
{
    if (m_layout)
        return;  // built once; a second timer would double the pace
    setFixedSize(m_row->width(), m_row->height());
    ThisWidgetCommon::SetBackgroundColorAlpha(this, 0, 0, 0, 150, 0);
    m_layout = new QGridLayout(this);
    ThisWidgetCommon::ZeroGridLayout(m_layout);
    m_circle = new My_button(5, nullptr);
    m_circle->setClickable(false);
    m_circle->setPixmapStrip(ThisImageCommon::PixmapOf(QStringLiteral(":/images/sys_circle.png")));
    m_layout->addWidget(m_circle, 0, 0, Qt::AlignCenter);
    m_timerId = startTimer(TickMs);
}

void SyncFolder_ViewTable_ItemRow_Mask::showMask()
{
    show();
}

void SyncFolder_ViewTable_ItemRow_Mask::timerEvent(QTimerEvent *)
{
    if (!m_circle)
        return;
    if (m_counter > 4)
        m_counter = 0;
    m_circle->setState(m_counter + 1);
    ++m_counter;
}

#include "moc_SyncFolder_ViewTable_ItemRow_Mask.cpp"
