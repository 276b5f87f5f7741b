#include "legacy/collections/forms/MainPageCollections_GatherForm_ViewTable.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/collections/forms/MainPageCollections_GatherForm_RowItem.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

MainPageCollections_GatherForm_ViewTable::MainPageCollections_GatherForm_ViewTable(QWidget *form)
    : MainPageCollections_GatherForm_ViewTable(form, QStringLiteral("新建相册"))
{
}

MainPageCollections_GatherForm_ViewTable::MainPageCollections_GatherForm_ViewTable(QWidget *form,
                                                                                   const QString &newItemName)
    : Father_Table_Flow_FastReload(form, 3)
    , m_newItemName(newItemName)
    , m_form(form)
{
}

MainPageCollections_GatherForm_RowItem *MainPageCollections_GatherForm_ViewTable::NewRow()
{
    return new MainPageCollections_GatherForm_RowItem(this);
}

MainPageCollections_GatherForm_ViewTable::~MainPageCollections_GatherForm_ViewTable()
{
    close_loads();
}

QList<MainPageCollections_GatherForm_RowItem *> MainPageCollections_GatherForm_ViewTable::Rows() const
{
    QList<MainPageCollections_GatherForm_RowItem *> rows;
    for (QWidget *widget : row_list()) {
        if (auto *row = qobject_cast<MainPageCollections_GatherForm_RowItem *>(widget))
            rows << row;
    }
    return rows;
}

void MainPageCollections_GatherForm_ViewTable::load_data(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    QList<TagItemDataModel> albums;
    if (!gate->RunReleased([&] {
            UiDriverManager::ApiStartLoading();
            Voq_UserCollections_DataDriver *driver = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
            int pageCount = 0;
            // The driver keeps its last list when a request fails: an old
            // list would offer albums that may be gone.
            if (driver->ApiGetMyAlbumList(0, pageCount, 1, 1000, 0))
                driver->GetMyAlbumNames(albums);
            UiDriverManager::ApiCloseLoading();
        }))
        return;
    apply_if_newest([&] {
        QMutexLocker lock(&m_albumsMutex);
        m_albums = albums;
    });
    if (gate->IsOpen())
        request_reload();
}

void MainPageCollections_GatherForm_ViewTable::build_rows()
{
    clear_rows();
    bool noAlbum = true;
    {
        QMutexLocker lock(&m_albumsMutex);
        m_albums.prepend(TagItemDataModel(0, m_newItemName));
        for (const TagItemDataModel &album : qAsConst(m_albums)) {
            MainPageCollections_GatherForm_RowItem *row = NewRow();
            flow_layout()->addWidget(row);
            row->SetData(album.Get_Id(), album.Get_Name());
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            if (m_form)
                connect(row, SIGNAL(signal_this_clicked(int)), m_form, SLOT(slot_my_item_clicked(int)));
        }
        noAlbum = m_albums.size() < 2;
        // A later build (without a load) starts from the loaded albums again.
        m_albums.removeFirst();
    }
    flow_layout()->addWidget(filler_widget());
    emit signals_no_result(noAlbum);
}

void MainPageCollections_GatherForm_ViewTable::slot_view_table_item_clicked(int id)
{
    if (id == 0)
        return;
    for (MainPageCollections_GatherForm_RowItem *row : Rows()) {
        if (row->UnChooseIfId(id))
            return;
    }
}
