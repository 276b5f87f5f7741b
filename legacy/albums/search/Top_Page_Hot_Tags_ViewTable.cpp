#include "legacy/albums/search/Top_Page_Hot_Tags_ViewTable.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/search/Top_Page_Hot_Tags_RowItem.h"
#include "widgets/lists/ListLoadGate.h"

Top_Page_Hot_Tags_ViewTable::Top_Page_Hot_Tags_ViewTable(QWidget *owner)
    : TagButton_ViewTable(owner, QStringLiteral("全部标签"))
{
}

Top_Page_Hot_Tags_ViewTable::~Top_Page_Hot_Tags_ViewTable()
{
    close_loads();
}

QList<Top_Page_Hot_Tags_RowItem *> Top_Page_Hot_Tags_ViewTable::Rows() const
{
    return RowsOf<Top_Page_Hot_Tags_RowItem>();
}

TagButton_RowItem *Top_Page_Hot_Tags_ViewTable::NewRow()
{
    return new Top_Page_Hot_Tags_RowItem(this);
}

void Top_Page_Hot_Tags_ViewTable::load_data(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    QList<TagItemDataModel> tags;
    // Nothing else asks the platform for its hot tags: each reset of the
    // column does, and a failed request leaves the driver's last list.
    if (!gate->RunReleased([&] {
            Voq_UserCollections_DataDriver *albums = MMSCMibSingleton<Voq_UserCollections_DataDriver>::instance();
            albums->ApiGetHotTags();
            albums->GetTagNameList(tags);
        }))
        return;
    KeepTags(tags);
    if (gate->IsOpen())
        request_reload();
}
