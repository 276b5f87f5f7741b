/*
 * Keeps the tag list behind a mutex, replaced by loads and handed out as copies.
 */
#include "widgets/lists/TagFlow_ViewTable.h"

TagFlow_ViewTable::TagFlow_ViewTable(QWidget *owner)
    : Father_Table_Flow_FastReload(owner, 3)
    , m_owner(owner)
{
}

QList<TagItemDataModel> TagFlow_ViewTable::Tags()
{
    QMutexLocker lock(&m_tagsMutex);
    return m_tags;
}

void TagFlow_ViewTable::KeepTags(const QList<TagItemDataModel> &tags)
{
    // Lock order: the answer lock first, then the tags mutex.
    apply_if_newest([&] {
        QMutexLocker lock(&m_tagsMutex);
        m_tags = tags;
    });
}

#include "moc_TagFlow_ViewTable.cpp"
