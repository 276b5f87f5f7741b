#include "widgets/lists/FatherTableFastReload.h"

FatherTableFastReload::FatherTableFastReload(QWidget *parent, int scrollStyle)
    : Father_Table(parent, scrollStyle, false)
{
    // Emitted on the GUI thread only (the load's answer has already crossed
    // over to it): the build runs at once, not a turn of the event loop later.
    connect(this, &FatherTableFastReload::signal_reload, this, &FatherTableFastReload::slot_reload,
            Qt::DirectConnection);
}

void FatherTableFastReload::request_reload()
{
    post_reload(&FatherTableFastReload::signal_reload);
}

void FatherTableFastReload::slot_reload()
{
    build_on_reload(m_reloadMutex, [this] { emit signal_reload(); });
}

#include "moc_FatherTableFastReload.cpp"
