/*
 * Builds the strip from m_tags with the lead button put in front for the length of the build. The
 * tag lock is held until the lead is out again, so other holders of the lock see just the loaded
 * tags. Row clicks go straight to the owner, and the strip un-chooses a button when its slot is
 * called.
 */
#include "legacy/collections/shared/TagButton_ViewTable.h"

#include "legacy/collections/shared/TagButton_RowItem.h"
#include "widgets/lists/FlowLayout.h"

TagButton_ViewTable::TagButton_ViewTable(QWidget *owner, const QString &leadName)
    : TagFlow_ViewTable(owner)
    , m_leadName(leadName)
{
}

void TagButton_ViewTable::build_rows()
{
    clear_rows();
    bool onlyLead = true;
    {
        QMutexLocker lock(&m_tagsMutex);
        m_tags.prepend(TagItemDataModel(0, m_leadName));
        for (const TagItemDataModel &tag : qAsConst(m_tags)) {
            TagButton_RowItem *row = NewRow();
            flow_layout()->addWidget(row);
            row->SetData(tag.Get_Id(), tag.Get_Name());
            {
                // Lock order is m_tagsMutex, then m_rowMutex; taking them the other way round
                // elsewhere could deadlock.
                QMutexLocker rows(&m_rowMutex);
                m_rows.append(row);
            }
            if (m_owner)
                connect(row, SIGNAL(signal_this_clicked(int)), m_owner, SLOT(slot_my_item_clicked(int)));
        }
        // The lead is counted here: size 1 means no loaded tags and gives true, size 2 means one
        // tag and gives false.
        onlyLead = m_tags.size() < 2;
        // A later build (without a load) starts from the loaded tags again.
        m_tags.removeFirst();
    }
    flow_layout()->addWidget(filler_widget());
    emit signals_no_result(onlyLead);
}

void TagButton_ViewTable::slot_view_table_item_clicked(int id)
{
    if (id == 0)
        return;
    for (TagButton_RowItem *row : RowsOf<TagButton_RowItem>()) {
        if (row->UnChooseIfId(id))
            return;
    }
}
