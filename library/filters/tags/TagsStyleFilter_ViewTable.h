#pragma once

#include "widgets/lists/TagFlow_ViewTable.h"

#include <QByteArray>
#include <QList>

class TagsStyleFilter_RowItem;

// The wrapping pills of a style filter: every tag of the list, loaded on a
// worker thread and built on the GUI thread. The rows' clicks go to the
// owner's slot_my_item_clicked(int,QString). A build that has tags reports
// signals_no_result, true for a single tag.
class TagsStyleFilter_ViewTable : public TagFlow_ViewTable
{
    Q_OBJECT

public:
    TagsStyleFilter_ViewTable(QWidget *owner, int listKey);
    ~TagsStyleFilter_ViewTable() override;

    void load_data(int listKey) override;
    void build_rows() override;

    QList<TagsStyleFilter_RowItem *> Rows() const;

public slots:
    // 0 does nothing; otherwise asks the rows in order to show the choice of
    // id and stops at the first that answers true (-2 asks every row).
    void slot_view_table_item_clicked(int id);

protected:
    virtual TagsStyleFilter_RowItem *CreateRow();

private:
    int m_listKey = 0;
    QByteArray m_json;
};
