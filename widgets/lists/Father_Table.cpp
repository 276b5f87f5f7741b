#include "widgets/lists/Father_Table.h"

#include "app/helpers/ThisWidgetCommon.h"
#include "widgets/lists/ListScrollStyle.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <boost/thread/mutex.hpp>

Father_Table::Father_Table(QWidget *parent, int scrollStyle, bool useTimer)
    : ListTableCore(parent)
    , m_buildMutex(std::make_unique<boost::mutex>())
{
    auto *box = new QVBoxLayout;
    ThisWidgetCommon::ZeroBoxLayout(box);
    build_tree(box, true);
    m_scrollArea->setAutoFillBackground(true);
    ListScrollStyle::Apply(m_scrollArea, ListScrollStyle::VerticalTable, scrollStyle);
    if (useTimer)
        m_timerId = startTimer(TickMs);
}

Father_Table::~Father_Table()
{
    if (m_timerId)
        killTimer(m_timerId);
}

QVBoxLayout *Father_Table::box_layout() const
{
    return static_cast<QVBoxLayout *>(m_rowLayout);
}

void Father_Table::timerEvent(QTimerEvent *)
{
    build_on_tick(*m_buildMutex);
}

#include "moc_Father_Table.cpp"
