#include "legacy/albums/shared/PublicAlbums_ViewTable.h"

#include "widgets/lists/FlowLayout.h"

PublicAlbums_ViewTable::PublicAlbums_ViewTable(QWidget *albumList)
    : PageCollectionsIndex_ViewTable(albumList)
{
}

void PublicAlbums_ViewTable::BuildRows()
{
    clear_rows();
    QMap<int, ListItemDataModel> items = PageItems();
    // No new-album card among public albums.
    items.remove(0);
    if (items.isEmpty()) {
        emit signals_no_result(true);
        flow_layout()->addWidget(m_filler);
        return;
    }
    emit signals_no_result(false);
    bool first = true;
    for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
        if (first) {
            emit signal_send_data(QString::fromStdString(it.value().GetJson()));
            first = false;
        }
        QWidget *card = MakeCard(it.key(), it.value());
        {
            QMutexLocker rowLock(&m_rowMutex);
            m_rows.append(card);
        }
        ConnectRowToOwner(card, SIGNAL(signal_this_clicked(int,QString)), SLOT(slot_my_item_clicked(int,QString)));
    }
}
