#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListScrollStyle.h"

#include <QScrollArea>
#include <QScrollBar>

Father_Table_Flow_FastReload::Father_Table_Flow_FastReload(QWidget *parent, int scrollStyle) : ListTableCore(parent)
{
    auto *flow = new FlowLayout(-1, -1, -1);
    flow->setContentsMargins(0, 0, 0, 0);
    build_tree(flow, true);
    m_scrollToTopOnClear = true;
    ListScrollStyle::Apply(m_scrollArea, ListScrollStyle::FlowFastReloadTable, scrollStyle);
    // Emitted on the GUI thread only (the load's answer has already crossed
    // over to it): the build runs at once, not a turn of the event loop later.
    connect(this, &Father_Table_Flow_FastReload::signal_reload, this, &Father_Table_Flow_FastReload::slot_reload,
            Qt::DirectConnection);
    connect(m_scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &Father_Table_Flow_FastReload::slot_scroll_value_changed);
}

FlowLayout *Father_Table_Flow_FastReload::flow_layout() const
{
    return static_cast<FlowLayout *>(m_rowLayout);
}

void Father_Table_Flow_FastReload::request_reload()
{
    post_reload(&Father_Table_Flow_FastReload::signal_reload);
}

void Father_Table_Flow_FastReload::slot_reload()
{
    build_on_reload(m_reloadMutex, [this] { emit signal_reload(); });
}

void Father_Table_Flow_FastReload::slot_scroll_value_changed(int value)
{
    if (at_scroll_end(value))
        emit signal_collide_bottom();
}

#include "moc_Father_Table_Flow_FastReload.cpp"
