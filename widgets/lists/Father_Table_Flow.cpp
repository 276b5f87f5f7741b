#include "widgets/lists/Father_Table_Flow.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListScrollStyle.h"

#include <QScrollArea>
#include <QScrollBar>

#include <boost/thread/mutex.hpp>

Father_Table_Flow::Father_Table_Flow(QWidget *parent, int scrollStyle)
    : ListTableCore(parent)
    , m_buildMutex(std::make_unique<boost::mutex>())
{
    ThisWidgetCommon::SetBackgroundColor(this, 255, 255, 255, 0);
    auto *flow = new FlowLayout(-1, -1, -1);
    flow->setContentsMargins(0, 0, 0, 0);
    build_tree(flow, true);
    m_scrollToTopOnClear = true;
    ListScrollStyle::Apply(m_scrollArea, ListScrollStyle::FlowTable, scrollStyle);
    ThisWidgetCommon::SetBackgroundColor(m_inner, 255, 255, 255, 0);
    ThisWidgetCommon::SetBackgroundColor(m_inner, 248, 248, 248, 0);
    ThisWidgetCommon::SetBackgroundColor(m_filler, 248, 248, 248, 0);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &Father_Table_Flow::slot_scroll_value_changed);
    m_timerId = startTimer(TickMs);
}

Father_Table_Flow::~Father_Table_Flow()
{
    if (m_timerId)
        killTimer(m_timerId);
}

FlowLayout *Father_Table_Flow::flow_layout() const
{
    return static_cast<FlowLayout *>(m_rowLayout);
}

void Father_Table_Flow::slot_scroll_value_changed(int value)
{
    if (at_scroll_end(value))
        emit signal_collide_bottom();
}

void Father_Table_Flow::timerEvent(QTimerEvent *)
{
    build_on_tick(*m_buildMutex);
}

#include "moc_Father_Table_Flow.cpp"
