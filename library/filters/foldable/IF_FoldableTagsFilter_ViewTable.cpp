#include "library/filters/foldable/IF_FoldableTagsFilter_ViewTable.h"

#include "app/helpers/ThisStringCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/foldable/IF_FoldableTagsFilter_RowItem.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

#include <string>

IF_FoldableTagsFilter_ViewTable::IF_FoldableTagsFilter_ViewTable(QWidget *owner, int listKey)
    : Father_Table_Flow_FastReload(owner, 3)
    , m_owner(owner)
    , m_listKey(listKey)
{
}

IF_FoldableTagsFilter_ViewTable::~IF_FoldableTagsFilter_ViewTable()
{
    close_loads();
}

QList<TagItemDataModel> IF_FoldableTagsFilter_ViewTable::Tags()
{
    QMutexLocker lock(&m_tagsMutex);
    return m_tags;
}

void IF_FoldableTagsFilter_ViewTable::load_data(int arg)
{
    LoadInThread(arg);
}

void IF_FoldableTagsFilter_ViewTable::build_rows()
{
    BuildRows();
}

void IF_FoldableTagsFilter_ViewTable::LoadInThread(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    LoadTags();
    if (gate->IsOpen())
        request_reload();
}

void IF_FoldableTagsFilter_ViewTable::BuildRows()
{
    clear_rows();
    QMutexLocker lock(&m_tagsMutex);
    for (const TagItemDataModel &tag : m_tags) {
        IF_FoldableTagsFilter_RowItem *row = CreateRow();
        row->SetItemData(tag.Get_Id(), tag.Get_Name());
        add_row(row);
        connect(row, SIGNAL(signal_this_clicked(int,QString)), m_owner, SLOT(slot_my_item_clicked(int,QString)));
    }
    flow_layout()->addWidget(filler_widget());
}

void IF_FoldableTagsFilter_ViewTable::slot_view_table_item_clicked(int id)
{
    if (id == 0)
        return;
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *widget : m_rows) {
        auto *row = qobject_cast<IF_FoldableTagsFilter_RowItem *>(widget);
        if (row && row->ChooseIfId(id))
            break;
    }
}

QByteArray IF_FoldableTagsFilter_ViewTable::FetchFilterJson(int key)
{
    std::string text;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetSceneFilterJson(key, text);
    return QByteArray::fromStdString(text);
}

bool IF_FoldableTagsFilter_ViewTable::ReplaceTags(const QList<TagItemDataModel> &tags)
{
    return apply_if_newest([&] {
        QMutexLocker lock(&m_tagsMutex);
        m_tags = tags;
    });
}

int IF_FoldableTagsFilter_ViewTable::TextTagWidth(const QString &name)
{
    return ThisStringCommon::Local8BitLength(name) * 14 / 2 + 35;
}
