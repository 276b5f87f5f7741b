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
    // The list as it is now: a load may replace it while the turns run.
    const QList<TagItemDataModel> tags = Tags();
    // A tag at a time, in turns: a brand row loads its logo, and a line of
    // them built at once held the window at every visit of its page.
    build_in_slices(
        tags.size(),
        [this, tags](int i) {
            IF_FoldableTagsFilter_RowItem *row = CreateRow();
            row->SetItemData(tags.at(i).Get_Id(), tags.at(i).Get_Name());
            add_row(row);
            connect(row, SIGNAL(signal_this_clicked(int,QString)), m_owner, SLOT(slot_my_item_clicked(int,QString)));
        },
        [this] { flow_layout()->addWidget(filler_widget()); });
}

void IF_FoldableTagsFilter_ViewTable::slot_view_table_item_clicked(int id)
{
    if (id == 0)
        return;
    // Rows still to come take the choice as they come.
    apply_to_rows([id](QWidget *widget) {
        auto *row = qobject_cast<IF_FoldableTagsFilter_RowItem *>(widget);
        return row && row->ChooseIfId(id);
    });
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
