#include "legacy/albums/search/Top_Page_Hot_Tags_ViewTable.h"

#include "drivers/collections/Voq_UserCollections_DataDriver.h"
#include "legacy/albums/search/Top_Page_Hot_Tags_RowItem.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

Top_Page_Hot_Tags_ViewTable::Top_Page_Hot_Tags_ViewTable(QWidget *owner)
    : Father_Table_Flow_FastReload(owner, 3)
    , m_owner(owner)
{
}

Top_Page_Hot_Tags_ViewTable::~Top_Page_Hot_Tags_ViewTable()
{
    close_loads();
}

QList<TagItemDataModel> Top_Page_Hot_Tags_ViewTable::Tags()
{
    QMutexLocker lock(&m_tagsMutex);
    return m_tags;
}

QList<Top_Page_Hot_Tags_RowItem *> Top_Page_Hot_Tags_ViewTable::Rows() const
{
    QList<Top_Page_Hot_Tags_RowItem *> rows;
    for (QWidget *widget : row_list()) {
        if (auto *row = qobject_cast<Top_Page_Hot_Tags_RowItem *>(widget))
            rows << row;
    }
    return rows;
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
    apply_if_newest([&] {
        QMutexLocker lock(&m_tagsMutex);
        m_tags = tags;
    });
    if (gate->IsOpen())
        request_reload();
}

void Top_Page_Hot_Tags_ViewTable::build_rows()
{
    clear_rows();
    bool empty = true;
    {
        QMutexLocker lock(&m_tagsMutex);
        m_tags.prepend(TagItemDataModel(0, QStringLiteral("全部标签")));
        for (const TagItemDataModel &tag : qAsConst(m_tags)) {
            auto *row = new Top_Page_Hot_Tags_RowItem(this);
            flow_layout()->addWidget(row);
            row->SetData(tag.Get_Id(), tag.Get_Name());
            {
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            if (m_owner)
                connect(row, SIGNAL(signal_this_clicked(int)), m_owner, SLOT(slot_my_item_clicked(int)));
        }
        empty = m_tags.size() < 2;
        // The next build starts from the driver's list again.
        m_tags.removeFirst();
    }
    flow_layout()->addWidget(filler_widget());
    emit signals_no_result(empty);
}

void Top_Page_Hot_Tags_ViewTable::slot_view_table_item_clicked(int id)
{
    if (id == 0)
        return;
    for (Top_Page_Hot_Tags_RowItem *row : Rows()) {
        if (row->UnChooseIfId(id))
            return;
    }
}
