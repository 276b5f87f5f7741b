#include "widgets/lists/FatherTableFastReload.h"

FatherTableFastReload::FatherTableFastReload(QWidget *parent, int scrollStyle)
    : Father_Table(parent, scrollStyle, false)
{
    connect(this, &FatherTableFastReload::signal_reload, this, &FatherTableFastReload::slot_reload,
            Qt::QueuedConnection);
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
