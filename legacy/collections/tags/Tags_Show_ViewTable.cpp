/*
 * Turns the tags text into buttons in steps: SetTags stores the parts and starts a load, load_data
 * asks for a reload if the gate is open, and build_rows creates the widgets. The parts are shared
 * under m_tagsMutex, and the build works on a copy.
 */
#include "legacy/collections/tags/Tags_Show_ViewTable.h"

#include "legacy/collections/tags/Tags_Show_RowItem.h"
#include "widgets/lists/FlowLayout.h"
#include "widgets/lists/ListLoadGate.h"

Tags_Show_ViewTable::Tags_Show_ViewTable(QWidget *owner)
    : Father_Table_Flow_FastReload(owner, 3)
    , m_owner(owner)
{
}

Tags_Show_ViewTable::~Tags_Show_ViewTable()
{
    // Loads are closed while m_tags and this class's load_data still exist; in the base destructor
    // it would be too late.
    close_loads();
}

void Tags_Show_ViewTable::SetTags(const QString &tags)
{
    {
        QMutexLocker lock(&m_tagsMutex);
        // "a,,b" keeps its empty middle part; "" gives no tag at all.
        m_tags = tags.split(QLatin1Char(','), Qt::KeepEmptyParts, Qt::CaseSensitive);
        // Splitting an empty text with KeepEmptyParts gives one empty part, which would become a
        // blank button.
        if (tags.isEmpty())
            m_tags.clear();
    }
    // Started after the lock is released, since the build takes it again through Tags().
    start_load(0);
}

QStringList Tags_Show_ViewTable::Tags()
{
    QMutexLocker lock(&m_tagsMutex);
    return m_tags;
}

QList<Tags_Show_RowItem *> Tags_Show_ViewTable::Rows() const
{
    QList<Tags_Show_RowItem *> rows;
    for (QWidget *widget : row_list()) {
        if (auto *row = qobject_cast<Tags_Show_RowItem *>(widget))
            rows << row;
    }
    return rows;
}

void Tags_Show_ViewTable::load_data(int)
{
    const std::shared_ptr<ListLoadGate> gate = load_gate();
    if (gate->IsOpen())
        request_reload();
}

void Tags_Show_ViewTable::build_rows()
{
    clear_rows();
    const QStringList tags = Tags();
    for (int i = 0; i < tags.size(); ++i) {
        // The row's click signal is not connected here, unlike in TagButton_ViewTable.
        auto *row = new Tags_Show_RowItem(this);
        flow_layout()->addWidget(row);
        row->SetData(i, tags.at(i));
        QMutexLocker rows(&m_rowMutex);
        m_rows.append(row);
    }
    flow_layout()->addWidget(filler_widget());
}

void Tags_Show_ViewTable::slot_view_table_item_clicked(int)
{
}
