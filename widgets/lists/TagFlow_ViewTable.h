#pragma once

#include "data/records/TagItemDataModel.h"
#include "widgets/lists/Father_Table_Flow_FastReload.h"

#include <QList>
#include <QMutex>

// A flow table of tags (an id and a name each): the tag list a load hands
// over, kept under a mutex of its own, the owner that gets the rows' clicks,
// and the rows of one class. The hot tags of the album square, the album and
// tag choosers and the style filters' pills are such tables.
class TagFlow_ViewTable : public Father_Table_Flow_FastReload
{
    Q_OBJECT

public:
    // A copy of the tag list.
    QList<TagItemDataModel> Tags();

signals:
    void signals_no_result(bool empty);

protected:
    explicit TagFlow_ViewTable(QWidget *owner);

    // Load thread: the load's tags become the list unless a newer load started.
    void KeepTags(const QList<TagItemDataModel> &tags);
    // The rows of the class Row, in their order (GUI thread).
    template <class Row>
    QList<Row *> RowsOf() const;

    QWidget *m_owner = nullptr;
    QList<TagItemDataModel> m_tags;
    QMutex m_tagsMutex;
};

template <class Row>
QList<Row *> TagFlow_ViewTable::RowsOf() const
{
    QList<Row *> rows;
    for (QWidget *widget : row_list()) {
        if (auto *row = qobject_cast<Row *>(widget))
            rows << row;
    }
    return rows;
}
