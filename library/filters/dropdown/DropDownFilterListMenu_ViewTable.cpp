/*
 * Loads a filter list and builds one clickable row per entry. LoadTags fetches and parses into
 * local variables, then swaps the result into the shared entries, and build_rows reads them to
 * make the rows. One mutex guards the entries and the all-entry's text, another the rows.
 */
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable.h"

#include "data/net/ThisJsonCommon.h"
#include "drivers/scenes/Voq_VR_DataDriver.h"
#include "library/filters/dropdown/DropDownFilterListMenu_ViewTable_RowItem.h"

#include <QVBoxLayout>

#include <string>

DropDownFilterListMenu_ViewTable::DropDownFilterListMenu_ViewTable(QWidget *owner, int listKey)
    : Father_Table(owner, 3, true)
    , m_owner(owner)
    , m_listKey(listKey)
{
}

DropDownFilterListMenu_ViewTable::~DropDownFilterListMenu_ViewTable()
{
    // Done in this destructor because the entries and their mutex still exist here; by the time
    // the base destructor runs they are gone.
    close_loads();
}

void DropDownFilterListMenu_ViewTable::SetAllItemText(const QString &text)
{
    QMutexLocker lock(&m_entriesMutex);
    m_allText = text;
}

QList<TagItemDataModel> DropDownFilterListMenu_ViewTable::Entries()
{
    QMutexLocker lock(&m_entriesMutex);
    return m_entries;
}

QList<TagItemDataModel> DropDownFilterListMenu_ViewTable::EntriesOf(const QByteArray &json, const QString &allText)
{
    QList<TagItemDataModel> entries;
    Json::Value list;
    if (ThisJsonCommon::Parse(json.toStdString(), &list) && list.isArray()) {
        for (Json::ArrayIndex i = 0; i < list.size(); ++i)
            entries.append(TagItemDataModel::FromJson(list[i]));
    }
    entries.prepend(TagItemDataModel(0, allText));
    return entries;
}

void DropDownFilterListMenu_ViewTable::load_data(int)
{
    LoadTags();
    // Reached even after a failed fetch, since the all-entry still has to be built.
    set_ready();
}

void DropDownFilterListMenu_ViewTable::LoadTags()
{
    // The list text is this load's own: overlapping loads share no buffer.
    std::string text;
    MMSCMibSingleton<Voq_VR_DataDriver>::instance()->GetSceneFilterJson(m_listKey, text);
    QString allText;
    {
        // Only the copy is made under the lock, so parsing does not hold up SetAllItemText or
        // Entries().
        QMutexLocker lock(&m_entriesMutex);
        allText = m_allText;
    }
    const QList<TagItemDataModel> entries = EntriesOf(QByteArray::fromStdString(text), allText);
    apply_if_newest([&] {
        QMutexLocker lock(&m_entriesMutex);
        m_entries = entries;
    });
}

void DropDownFilterListMenu_ViewTable::build_rows()
{
    clear_rows();
    QMutexLocker lock(&m_entriesMutex);
    for (const TagItemDataModel &entry : m_entries) {
        auto *row = new DropDownFilterListMenu_ViewTable_RowItem(this, m_listKey);
        box_layout()->addWidget(row, 0, Qt::AlignTop);
        row->SetItem(entry.Get_Id(), entry.Get_Name());
        {
            // The row mutex is taken while the entries' mutex is held. Code that needs both must
            // keep this order, or two threads could block each other.
            QMutexLocker rows(&m_rowMutex);
            m_rows.append(row);
        }
        // Connected by name because the owner is known only as a QWidget. It must have a slot
        // slot_my_item_clicked(int,QString); a mismatch shows only at run time.
        connect(row, SIGNAL(signal_this_clicked(int,QString)), m_owner, SLOT(slot_my_item_clicked(int,QString)));
    }
    // Empty only until a first load has been applied, as EntriesOf puts in the all-entry every
    // time.
    if (m_entries.isEmpty())
        box_layout()->addWidget(filler_widget());
    else
        box_layout()->addWidget(filler_widget(), 0, Qt::AlignTop);
}

void DropDownFilterListMenu_ViewTable::slot_view_table_item_clicked(int id)
{
    // The all-entry has to be asked for as -2; a plain 0 leaves the rows as they are.
    if (id == 0)
        return;
    QMutexLocker lock(&m_rowMutex);
    for (QWidget *widget : m_rows) {
        if (auto *row = qobject_cast<DropDownFilterListMenu_ViewTable_RowItem *>(widget))
            row->ChooseIfId(id);
    }
}
