#include "widgets/lists/FatherTable_H_FastReload.h"

#include "app/helpers/ThisWidgetCommon.h"

#include <QHBoxLayout>

FatherTable_H_FastReload::FatherTable_H_FastReload(QWidget *parent, int) : ListTableCore(parent)
{
    auto *box = new QHBoxLayout;
    ThisWidgetCommon::ZeroBoxLayout(box);
    build_tree(box, false);
    // Emitted on the GUI thread only (the load's answer has already crossed
    // over to it): the build runs at once, not a turn of the event loop later.
    connect(this, &FatherTable_H_FastReload::signal_reload, this, &FatherTable_H_FastReload::slot_reload,
            Qt::DirectConnection);
}

QHBoxLayout *FatherTable_H_FastReload::box_layout() const
{
    return static_cast<QHBoxLayout *>(m_rowLayout);
}

void FatherTable_H_FastReload::request_reload()
{
    post_reload(&FatherTable_H_FastReload::signal_reload);
}

void FatherTable_H_FastReload::slot_reload()
{
    build_on_reload(m_reloadMutex, [this] { emit signal_reload(); });
}

#include "moc_FatherTable_H_FastReload.cpp"
