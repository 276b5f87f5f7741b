#include "library/filters/tags/TagsStyleFilter_ViewTable.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/tags/TagsStyleFilter_RowItem.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

#include <string>

TagsStyleFilter_ViewTable::TagsStyleFilter_ViewTable(QWidget *owner, int listKey)
    : TagFlow_ViewTable(owner)
    , m_listKey(listKey)
{
}

TagsStyleFilter_ViewTable::~TagsStyleFilter_ViewTable()
{
    close_loads();
}

QList<TagsStyleFilter_RowItem *> TagsStyleFilter_ViewTable::Rows() const
{
    return RowsOf<TagsStyleFilter_RowItem>();
}

void TagsStyleFilter_ViewTable::load_data(int listKey)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    // The list text is this load's own buffer; only the parsed tags are shared.
    std::string text;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetSceneFilterJson(listKey, text);
    Json::Value list;
    if (ThisJsonCommon::Parse(text, &list) && list.isArray()) {
        QList<TagItemDataModel> tags;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            if (list[i].isObject())
                tags.append(TagItemDataModel(ThisJsonCommon::GetInt(list[i], "id"),
                                             ThisJsonCommon::GetString(list[i], "name")));
        }
        KeepTags(tags);
    }
    if (gate->IsOpen())
        request_reload();
}

TagsStyleFilter_RowItem *TagsStyleFilter_ViewTable::CreateRow()
{
    return new TagsStyleFilter_RowItem(this);
}

void TagsStyleFilter_ViewTable::build_rows()
{
    clear_rows();
    const QList<TagItemDataModel> tags = Tags();
    if (tags.isEmpty()) {
        flow_layout()->addWidget(filler_widget());
        return;
    }
    // A pill at a time, in turns: each is a styled button of its own, and a
    // style list holds the window for tens of milliseconds when built at once.
    build_in_slices(
        tags.size(),
        [this, tags](int i) {
            TagsStyleFilter_RowItem *row = CreateRow();
            row->SetItemData(tags.at(i).Get_Id(), tags.at(i).Get_Name());
            add_row(row);
            connect(row, SIGNAL(signal_this_clicked(int,QString)), m_owner, SLOT(slot_my_item_clicked(int,QString)));
        },
        [this, count = tags.size()] {
            flow_layout()->addWidget(filler_widget());
            emit signals_no_result(count <= 1);
        });
}

void TagsStyleFilter_ViewTable::slot_view_table_item_clicked(int id)
{
    if (id == 0)
        return;
    // Pills still to come take the choice as they come.
    apply_to_rows([id](QWidget *widget) {
        auto *row = qobject_cast<TagsStyleFilter_RowItem *>(widget);
        return row && row->ChooseIfId(id);
    });
}
