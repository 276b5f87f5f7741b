/*
 * Fetches the user's albums and turns them into the chooser's cards. load_data runs the request
 * through the load gate, keeps the result with KeepTags and then asks for a reload; NewRow
 * supplies the card type, which subclasses replace.
 */
#include "legacy/collections/forms/MainPageCollections_GatherForm_ViewTable.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "shell/UiDriverManager.h"
#include "widgets/lists/ListLoadGate.h"

MainPageCollections_GatherForm_ViewTable::MainPageCollections_GatherForm_ViewTable(QWidget *form)
    : MainPageCollections_GatherForm_ViewTable(form, QStringLiteral("新建相册"))
{
}

MainPageCollections_GatherForm_ViewTable::MainPageCollections_GatherForm_ViewTable(QWidget *form,
                                                                                   const QString &newItemName)
    : TagButton_ViewTable(form, newItemName)
{
}

MainPageCollections_GatherForm_RowItem *MainPageCollections_GatherForm_ViewTable::NewRow()
{
    return new MainPageCollections_GatherForm_RowItem(this);
}

MainPageCollections_GatherForm_ViewTable::~MainPageCollections_GatherForm_ViewTable()
{
    // Called while this class's overrides still apply: once this body ends, virtual calls no
    // longer reach them.
    close_loads();
}

QList<MainPageCollections_GatherForm_RowItem *> MainPageCollections_GatherForm_ViewTable::Rows() const
{
    return RowsOf<MainPageCollections_GatherForm_RowItem>();
}

void MainPageCollections_GatherForm_ViewTable::load_data(int)
{
    // The local shared pointer keeps the gate alive until this method returns, whatever happens to
    // the table's own.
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
    // After a failed request albums is still empty, so this replaces the earlier albums with none.
    KeepTags(albums);
    if (gate->IsOpen())
        request_reload();
}
